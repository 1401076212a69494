/*
 * Turns filter text into a tree of nodes and tests a room's properties against it. The text is
 * first cut into a token list closed by an End token; then one function per precedence level walks
 * the list and appends nodes to the filter. Nodes refer to their children by index, and the filter
 * keeps the index of the root. Matching walks the tree from the root without changing it, so one
 * parsed filter can be tested against many rooms.
 */
#include "LobbyFilter.h"

#include <charconv>
#include <limits>

namespace tiltaro::rooms {

std::string LobbyFilter::Error::text() const {
    return "at " + std::to_string(position) + ": " + reason;
}

namespace {

enum class Tok : std::uint8_t {
    End,
    Name,
    Int,
    Text,
    LParen,
    RParen,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    And,
    Or,
    Not,
    Between
};

struct Token {
    Tok kind = Tok::End;
    std::size_t position = 0;
    std::int64_t number = 0;
    std::string text;
};

// Fixed ASCII ranges keep the result independent of the locale and of the signedness of char. A
// byte above 127 can stand only inside a quoted string.
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

// Only the word is folded to upper case, so the keyword must be passed in capitals. The whole word
// has to match: "and" is a keyword, "android" a property name.
bool equalsKeyword(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != keyword[i]) return false;
    }
    return true;
}

}  // namespace

// Serves one text and one run(): tokens, read position and error are not reset. The parse
// functions return a node index, or -1 once an error is recorded, which callers pass up without
// adding a node.
class FilterParser {
public:
    explicit FilterParser(std::string_view text) : text_(text) {}

    std::variant<LobbyFilter, LobbyFilter::Error> run() {
        if (text_.size() > kMaxFilterBytes)
            return LobbyFilter::Error{kMaxFilterBytes, "filter too long"};
        if (!lex()) return error_;
        LobbyFilter f;
        if (tokens_.size() == 1) return f;  // blank: every room
        filter_ = &f;
        int root = parseOr(0);
        if (root < 0) return error_;
        // parseOr stops at the first token it cannot use. Without this test "a = 1 b = 2" would
        // pass as just "a = 1".
        if (peek().kind != Tok::End) return fail("unexpected text after the end of the filter");
        f.root_ = root;
        return f;
    }

private:
    using Operand = LobbyFilter::Operand;
    using Op = LobbyFilter::Op;

    // Keeps the first reason and takes the position from the current token, so it must be called
    // before that token is taken. It relies on lex() having left at least one token.
    LobbyFilter::Error fail(std::string reason) {
        if (error_.reason.empty()) error_ = {peek().position, std::move(reason)};
        return error_;
    }
    int failed(std::string reason) {
        fail(std::move(reason));
        return -1;
    }

    // Each round skips blanks, reads one token and leaves i just past it. End gets the text length
    // as its position, so an error about missing input points behind the last character.
    bool lex() {
        std::size_t i = 0;
        while (true) {
            while (i < text_.size() &&
                   (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\n' || text_[i] == '\r'))
                ++i;
            Token t;
            t.position = i;
            if (i == text_.size()) {
                tokens_.push_back(t);
                return true;
            }
            char c = text_[i];
            if (isNameStart(c)) {
                std::size_t start = i;
                while (i < text_.size() && isNameChar(text_[i])) ++i;
                std::string_view word = text_.substr(start, i - start);
                if (equalsKeyword(word, "AND"))
                    t.kind = Tok::And;
                else if (equalsKeyword(word, "OR"))
                    t.kind = Tok::Or;
                else if (equalsKeyword(word, "NOT"))
                    t.kind = Tok::Not;
                else if (equalsKeyword(word, "BETWEEN"))
                    t.kind = Tok::Between;
                else {
                    t.kind = Tok::Name;
                    t.text = std::string(word);
                }
            } else if (isDigit(c) ||
                       ((c == '-' || c == '+') && i + 1 < text_.size() && isDigit(text_[i + 1]))) {
                std::size_t start = i;
                if (c == '-' || c == '+') ++i;
                while (i < text_.size() && isDigit(text_[i])) ++i;
                if (i < text_.size() && isNameChar(text_[i]))
                    return lexError(start, "malformed number");
                // from_chars accepts a leading minus but no plus, so the plus is cut off: for
                // "+15" the start moves by one and the length drops from 3 to 2.
                std::string_view digits =
                    text_.substr(start + (c == '+' ? 1 : 0), i - start - (c == '+' ? 1 : 0));
                auto [ptr, ec] =
                    std::from_chars(digits.data(), digits.data() + digits.size(), t.number);
                // Values must fit a signed 64-bit integer: 9223372036854775807 is accepted, one
                // more is an error.
                if (ec != std::errc() || ptr != digits.data() + digits.size())
                    return lexError(start, "number out of range");
                t.kind = Tok::Int;
            } else if (c == '\'') {
                ++i;
                while (true) {
                    if (i >= text_.size()) return lexError(t.position, "unterminated string");
                    // A doubled quote stands for one quote and a single one ends the string, so
                    // the next character is checked before closing: 'it''s' yields it's.
                    if (text_[i] == '\'') {
                        if (i + 1 < text_.size() && text_[i + 1] == '\'') {
                            t.text.push_back('\'');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    t.text.push_back(text_[i++]);
                }
                t.kind = Tok::Text;
            } else if (c == '(') {
                t.kind = Tok::LParen, ++i;
            } else if (c == ')') {
                t.kind = Tok::RParen, ++i;
            } else if (c == '=') {
                t.kind = Tok::Eq, ++i;
            } else if (c == '<') {
                ++i;
                if (i < text_.size() && text_[i] == '=')
                    t.kind = Tok::Le, ++i;
                else if (i < text_.size() && text_[i] == '>')
                    t.kind = Tok::Ne, ++i;
                else
                    t.kind = Tok::Lt;
            } else if (c == '>') {
                ++i;
                if (i < text_.size() && text_[i] == '=')
                    t.kind = Tok::Ge, ++i;
                else
                    t.kind = Tok::Gt;
            } else {
                return lexError(i, std::string("unexpected character '") + c + "'");
            }
            tokens_.push_back(std::move(t));
        }
    }

    bool lexError(std::size_t at, std::string reason) {
        error_ = {at, std::move(reason)};
        return false;
    }

    const Token& peek() const { return tokens_[at_]; }
    // Stays on End once it is reached, so peek() remains valid after any number of calls.
    const Token& take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }

    // Returns an index because push_back may move the nodes in memory. Children are added before
    // their parent: "a = 1 AND b = 2" gives the comparisons as nodes 0 and 1, then And as node 2,
    // the root.
    int add(LobbyFilter::Node n) {
        filter_->nodes_.push_back(std::move(n));
        return static_cast<int>(filter_->nodes_.size()) - 1;
    }

    // Bounds the parser's recursion. Each parenthesis costs three levels (or, and, not) and each
    // NOT one. With the limit of 24, seven nested parentheses reach depth 23 and pass, while an
    // eighth fails in parseAnd at depth 25.
    int parseOr(int depth) {
        if (depth > kMaxFilterDepth) return failed("filter nested too deeply");
        int left = parseAnd(depth + 1);
        // The loop groups a chain from the left and spends no extra depth on it: "a=1 OR b=2 OR
        // c=3" becomes (a=1 OR b=2) OR c=3.
        while (left >= 0 && peek().kind == Tok::Or) {
            take();
            int right = parseAnd(depth + 1);
            if (right < 0) return -1;
            LobbyFilter::Node n;
            n.op = Op::Or, n.left = left, n.right = right;
            left = add(std::move(n));
        }
        return left;
    }

    int parseAnd(int depth) {
        if (depth > kMaxFilterDepth) return failed("filter nested too deeply");
        int left = parseNot(depth + 1);
        while (left >= 0 && peek().kind == Tok::And) {
            take();
            int right = parseNot(depth + 1);
            if (right < 0) return -1;
            LobbyFilter::Node n;
            n.op = Op::And, n.left = left, n.right = right;
            left = add(std::move(n));
        }
        return left;
    }

    // NOT binds tighter than AND, so "NOT a=1 AND b=2" negates only the first comparison.
    // Parentheses add no node of their own; the inner index is passed on.
    int parseNot(int depth) {
        if (depth > kMaxFilterDepth) return failed("filter nested too deeply");
        if (peek().kind == Tok::Not) {
            take();
            int inner = parseNot(depth + 1);
            if (inner < 0) return -1;
            LobbyFilter::Node n;
            n.op = Op::Not, n.left = inner;
            return add(std::move(n));
        }
        if (peek().kind == Tok::LParen) {
            take();
            int inner = parseOr(depth + 1);
            if (inner < 0) return -1;
            if (peek().kind != Tok::RParen) return failed("expected ')'");
            take();
            return inner;
        }
        return parseComparison();
    }

    bool parseOperand(Operand& out) {
        const Token& t = peek();
        switch (t.kind) {
            case Tok::Name:
                out.kind = Operand::Kind::Property;
                out.text = t.text;
                break;
            case Tok::Int:
                out.kind = Operand::Kind::Int;
                out.number = t.number;
                break;
            case Tok::Text:
                out.kind = Operand::Kind::Text;
                out.text = t.text;
                break;
            default: fail("expected a property name, a number or a quoted string"); return false;
        }
        take();
        return true;
    }

    int parseComparison() {
        LobbyFilter::Node n;
        if (!parseOperand(n.a)) return -1;
        switch (peek().kind) {
            case Tok::Eq: n.op = Op::Eq; break;
            case Tok::Ne: n.op = Op::Ne; break;
            case Tok::Lt: n.op = Op::Lt; break;
            case Tok::Le: n.op = Op::Le; break;
            case Tok::Gt: n.op = Op::Gt; break;
            case Tok::Ge: n.op = Op::Ge; break;
            case Tok::Between: n.op = Op::Between; break;
            default: return failed("expected a comparison (=, <>, <, <=, >, >=, BETWEEN)");
        }
        take();
        if (!parseOperand(n.b)) return -1;
        if (n.op == Op::Between) {
            // BETWEEN takes its own AND here, before parseAnd can read it as a conjunction. In "n
            // BETWEEN 1 AND 5 AND m = 2" only the second AND joins two conditions.
            if (peek().kind != Tok::And) return failed("expected AND in BETWEEN");
            take();
            if (!parseOperand(n.c)) return -1;
        }
        return add(std::move(n));
    }

    std::string_view text_;
    std::vector<Token> tokens_;
    std::size_t at_ = 0;
    LobbyFilter* filter_ = nullptr;
    LobbyFilter::Error error_;
};

std::variant<LobbyFilter, LobbyFilter::Error> LobbyFilter::parse(std::string_view text) {
    return FilterParser(text).run();
}

namespace {

// An operand's value during one comparison. The text pointer leads into the filter's node or the
// room's properties, so neither may change while it is in use.
struct Resolved {
    enum class Kind : std::uint8_t { Missing, Int, Text } kind = Kind::Missing;
    std::int64_t number = 0;
    const std::string* text = nullptr;
};

// Three-way comparison of two resolved operands; nullopt when unknown.
std::optional<int> compare(const Resolved& a, const Resolved& b) {
    if (a.kind == Resolved::Kind::Missing || b.kind == Resolved::Kind::Missing || a.kind != b.kind)
        return std::nullopt;
    if (a.kind == Resolved::Kind::Int)
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    // Strings are ordered character by character, not by numeric value, so '10' sorts before '9'.
    int c = a.text->compare(*b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// Recurses from a node to its children. The index is not checked here; matches() keeps out the -1
// that a blank filter has as its root.
LobbyFilter::Truth LobbyFilter::eval(int index, const wire::Properties& props) const {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    auto resolve = [&](const Operand& o) {
        Resolved r;
        if (o.kind == Operand::Kind::Int) {
            r.kind = Resolved::Kind::Int, r.number = o.number;
        } else if (o.kind == Operand::Kind::Text) {
            r.kind = Resolved::Kind::Text, r.text = &o.text;
        } else if (auto it = props.find(o.text); it != props.end()) {
            // Int properties are widened from 32 to 64 bits, so a literal beyond the 32-bit range
            // still compares correctly.
            if (const auto* i = std::get_if<std::int32_t>(&it->second))
                r.kind = Resolved::Kind::Int, r.number = *i;
            else
                r.kind = Resolved::Kind::Text, r.text = &std::get<std::string>(it->second);
        }
        return r;
    };
    auto truth = [](bool b) { return b ? Truth::True : Truth::False; };
    switch (n.op) {
        case Op::And: {
            Truth l = eval(n.left, props);
            // One False decides And whatever the other side is, so after an Unknown left side the
            // right one must still be evaluated.
            if (l == Truth::False) return Truth::False;
            Truth r = eval(n.right, props);
            if (r == Truth::False) return Truth::False;
            return l == Truth::True && r == Truth::True ? Truth::True : Truth::Unknown;
        }
        case Op::Or: {
            Truth l = eval(n.left, props);
            if (l == Truth::True) return Truth::True;
            Truth r = eval(n.right, props);
            if (r == Truth::True) return Truth::True;
            return l == Truth::False && r == Truth::False ? Truth::False : Truth::Unknown;
        }
        case Op::Not: {
            Truth t = eval(n.left, props);
            // Unknown stays Unknown under NOT, so "NOT n = 1" does not match a room that lacks n.
            return t == Truth::Unknown ? t : truth(t == Truth::False);
        }
        case Op::Between: {
            Resolved v = resolve(n.a);
            auto lo = compare(v, resolve(n.b));
            auto hi = compare(v, resolve(n.c));
            // One broken bound settles the result even when the other is unknown. For "n BETWEEN
            // low AND 5" in a room without low, n = 7 gives False and n = 3 gives Unknown. Under
            // NOT the first becomes True, while the second still does not match.
            if (lo && *lo < 0) return Truth::False;
            if (hi && *hi > 0) return Truth::False;
            if (!lo || !hi) return Truth::Unknown;
            return Truth::True;
        }
        default: break;
    }
    auto c = compare(resolve(n.a), resolve(n.b));
    if (!c) return Truth::Unknown;
    switch (n.op) {
        case Op::Eq: return truth(*c == 0);
        case Op::Ne: return truth(*c != 0);
        case Op::Lt: return truth(*c < 0);
        case Op::Le: return truth(*c <= 0);
        case Op::Gt: return truth(*c > 0);
        case Op::Ge: return truth(*c >= 0);
        default: return Truth::Unknown;
    }
}

bool LobbyFilter::matches(const wire::Properties& lobbyProperties) const {
    return root_ < 0 || eval(root_, lobbyProperties) == Truth::True;
}

}  // namespace tiltaro::rooms
