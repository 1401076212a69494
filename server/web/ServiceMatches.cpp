// Match results, rating, league moves and the three ranking lists. A report
// is believed only as far as the game's own rules and the room service's
// tickets allow.
#include <algorithm>
#include <cctype>

#include "CountryNames.h"
#include "LeagueRules.h"
#include "Log.h"
#include "Records.h"
#include "Service.h"

namespace tiltaro::web {
namespace {

// A goal puts the coin back only after 1.8 s, so the 110 s of regular time hold at most 62
// goals and overtime ends with the next one. A forfeit may be won from behind, so the winner's
// score is not checked against the loser's.
constexpr std::int64_t kMaxGoalsInAMatch = 63;
// This only bounds the number the increment field may hold. Whether a given win allows that
// increase is decided later by claimWinRating, which answers OutOfBounds if it does not.
constexpr std::int64_t kMaxRatingIncrement = 1'000'000;

// Both callers have already limited each score to 0 to 63, so the sum cannot overflow. That limit
// alone would let 40:30 through; the sum of 70 is refused here, while 62:1 still passes.
void checkScores(std::int64_t first, std::int64_t second) {
    if (first + second > kMaxGoalsInAMatch)
        throw HttpError{400, "more goals than a match can hold (" +
                                 std::to_string(kMaxGoalsInAMatch) + " together at most)"};
}

// [A-Za-z0-9._:-], 1 to 64 characters.
bool isMatchId(const std::string& id) {
    // An id of 64 characters passes, one of 65 or an empty one does not.
    if (id.empty() || id.size() > 64) return false;
    // isalnum is undefined for negative values, and a plain char above 127 can be negative, hence
    // the cast. Since spaces and line breaks are refused, fileTicket can put the id into its log
    // line as it stands.
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != ':' &&
            c != '-')
            return false;
    return true;
}

}  // namespace

// Serves both report pages, which differ in the friendly flag alone. The fields are checked among
// themselves first, then the storage decides whether the match may be stored, and its outcome
// becomes the HTTP answer.
Reply Service::recordMatch(const Form& f, bool friendly) {
    MatchReport m;
    m.player1 = authorisedPlayer(f, "player1");
    // Zero is accepted here and for the winner, unlike in fileTicket, where ids start at 1. With
    // player2=0 and winner=0 the winner check below still holds, because it compares with player2
    // as sent.
    m.player2 = integerField(f, "player2", 0, INT64_MAX);
    m.winner = integerField(f, "winner", 0, INT64_MAX);
    m.player1Score = integerField(f, "player1_score", 0, kMaxGoalsInAMatch);
    m.player2Score = integerField(f, "player2_score", 0, kMaxGoalsInAMatch);
    m.friendly = friendly;
    if (m.player2 == m.player1) throw HttpError{400, "a player cannot play against themselves"};
    if (m.winner != m.player1 && m.winner != m.player2)
        throw HttpError{400, "the winner must be one of the players"};
    checkScores(m.player1Score, m.player2Score);
    const auto& l = m_settings.limits;
    // The storage gets the current time along with both limits, so the interval and the daily
    // ceiling are judged against the same clock reading. There is no default case, which lets a
    // compiler warn when a new outcome is added.
    switch (m_storage.recordMatch(m, m_clock(), {l.matchIntervalSeconds, l.botMatchesPerDay})) {
        case MatchOutcome::Stored: return textReply("Match Stored");
        case MatchOutcome::UnknownPlayer: throw HttpError{400, "player2 is not an account"};
        case MatchOutcome::TooSoon:
            throw HttpError{429, "a match was stored for this player less than " +
                                     std::to_string(l.matchIntervalSeconds) + " seconds ago"};
        case MatchOutcome::BotCeiling:
            throw HttpError{429, "this player has reported " + std::to_string(l.botMatchesPerDay) +
                                     " matches without a second player today"};
        case MatchOutcome::NoTicket:
            throw HttpError{409, "the room service has seen no match between these two players"};
        // The one outcome that is also logged. The page name in the line is rebuilt from the
        // friendly flag, because the request itself is not passed in.
        case MatchOutcome::ResultMismatch:
            log::warning(std::string(friendly ? "storefriendlymatch.php" : "storematch.php") +
                         ": account " + std::to_string(m.player1) + " reported a result against " +
                         std::to_string(m.player2) + " that does not match what the room " +
                         "service saw; refused, the ticket is kept");
            throw HttpError{409, "the result does not match what the room service saw"};
    }
    // Reached only by a value that has no case above, so it signals a programming error and not a
    // bad request.
    throw std::logic_error("unhandled match outcome");
}

Reply Service::storeMatch(const ServiceRequest& r) { return recordMatch(r.form, false); }
Reply Service::storeFriendlyMatch(const ServiceRequest& r) { return recordMatch(r.form, true); }

// The game sends the increase just before the match report, so an increase
// that finds no stored win asks to be run again shortly, for a while.
Reply Service::increaseRating(const ServiceRequest& r) {
    // The increase is claimed for the account that authorisedPlayer returns.
    std::int64_t id = authorisedPlayer(r.form, "playerid");
    std::int64_t increment = integerField(r.form, "increment", 0, kMaxRatingIncrement);
    std::int64_t now = m_clock();
    // The last argument is the oldest time a win may have to count. With now at 1000 and a claim
    // time of 60 s, that is 940.
    switch (m_storage.claimWinRating(id, increment, now - m_settings.limits.ratingClaimSeconds)) {
        case RatingOutcome::Raised: return textReply("Rating Updated");
        // This ends the request at once, as waiting cannot change the bounds of a win already
        // found. Only NoFreshWin goes on to the retry below.
        case RatingOutcome::OutOfBounds:
            throw HttpError{409, "the increase is outside what the last win allows"};
        case RatingOutcome::NoFreshWin: break;
    }
    // 20, 40, 80, ... ms, at most 500 ms apart, until the wait setting is used up.
    int delay = std::min(500, 20 << std::min(r.attempt, 5));
    // Adds up the pauses of the earlier attempts, so no start time has to be kept. At attempt 3
    // that is 20 + 40 + 80 = 140 ms, and the next pause is 160 ms, so it runs again only if the
    // setting is at least 300. Capping the shift at 5 keeps a high attempt number from overflowing
    // it.
    int waited = 0;
    for (int a = 0; a < r.attempt; ++a) waited += std::min(500, 20 << std::min(a, 5));
    if (waited + delay <= m_settings.limits.ratingWaitMillis) return Reply{0, {}, false, delay};
    throw HttpError{409, "no win was stored for this player to raise the rating for"};
}

// qualify.php names the tier the player moves up to; drop.php the tier it leaves.
Reply Service::moveLeague(const Form& f, bool up) {
    std::int64_t id = authorisedPlayer(f, "id");
    int named = static_cast<int>(integerField(f, "current_league", 0, kTopTier));
    // Checked for form and range only; the value is not used, since the storage picks the group
    // and returns it.
    integerField(f, "current_league_id", 0, INT64_MAX);
    // Turns the two meanings of current_league into one pair. With 3 sent, qualify moves from 2 to
    // 3 and drop from 3 to 2.
    int from = up ? named - 1 : named;
    int to = up ? named : named - 1;
    // With 0 sent, qualify would start from -1 and drop would end at -1; both stop here, before
    // the storage sees a negative tier.
    if (from < 0 || to < 0)
        throw HttpError{409, up ? "tier 0 is the lowest tier" : "the lowest tier cannot drop"};
    // The starting tier goes along so that a player who is elsewhere gets WrongTier and is not
    // moved from the wrong place.
    auto moved = m_storage.moveTier(id, from, to, m_settings.groupSize);
    switch (moved.outcome) {
        case MoveOutcome::Moved: return textReply(std::to_string(moved.group));
        case MoveOutcome::WrongTier:
            throw HttpError{409, "the player is not in the tier this move starts from"};
        case MoveOutcome::NotEarned:
            throw HttpError{409,
                            up ? "the stored win streak and level do not allow this qualification"
                               : "the stored lose streak does not allow this drop"};
    }
    throw std::logic_error("unhandled move outcome");
}

Reply Service::qualify(const ServiceRequest& r) { return moveLeague(r.form, true); }
Reply Service::drop(const ServiceRequest& r) { return moveLeague(r.form, false); }

Reply Service::getLeague(const ServiceRequest& r) {
    const Form& f = r.form;
    // The returned id is not needed, but the call must stay: it is the access check for this list.
    authorisedPlayer(f, "playerid");
    std::int64_t group = integerField(f, "league", 0, INT64_MAX);
    // The key holds the group and not the player, so callers share an entry. The list must
    // therefore not depend on who asks.
    return jsonReply(m_lists.get("league:" + std::to_string(group), [&] {
        return topListJson(m_storage.leagueList(group, m_settings.leagueListLength),
                           ListKind::League, 1);
    }));
}

Reply Service::getCountryList(const ServiceRequest& r) {
    const Form& f = r.form;
    authorisedPlayer(f, "playerid");
    integerField(f, "league", 0, INT64_MAX);
    const std::string& country = requiredField(f, "country");
    if (!isCountryName(country)) throw HttpError{400, "unknown country"};
    std::int64_t rank = integerField(f, "country_ranking", 0, INT64_MAX / 2);
    // The client numbers its rows from (its rank - 24), at least 1.
    std::int64_t first = std::max<std::int64_t>(1, rank - 24);
    // The storage takes a zero-based offset while rows are numbered from 1. Rank 100 gives first
    // 76 and offset 75; ranks 0 to 25 give first 1 and offset 0. The JSON gets the same first, so
    // its numbering agrees with the client's.
    auto rows = m_storage.countryList(country, first - 1, m_settings.countryListLength);
    return jsonReply(topListJson(rows, ListKind::Country, first));
}

Reply Service::getGlobalList(const ServiceRequest&) {
    return jsonReply(m_lists.get("global", [&] {
        return topListJson(m_storage.globalList(m_settings.globalListLength), ListKind::Global, 1);
    }));
}

// The room service's calls.

// The room service files what it saw at a match's end.
Reply Service::fileTicket(const ServiceRequest& r) {
    const Form& f = r.form;
    MatchTicket t;
    t.player1 = integerField(f, "player1", 1, INT64_MAX);
    t.player2 = integerField(f, "player2", 1, INT64_MAX);
    if (t.player1 == t.player2) throw HttpError{400, "a ticket needs two different players"};
    t.match = requiredField(f, "match");
    if (!isMatchId(t.match))
        throw HttpError{400, "match must be 1 to 64 letters, digits or . _ : -"};
    t.winner = integerField(f, "winner", 1, INT64_MAX);
    if (t.winner != t.player1 && t.winner != t.player2)
        throw HttpError{400, "the winner must be one of the players"};
    t.player1Score = integerField(f, "player1_score", 0, kMaxGoalsInAMatch);
    t.player2Score = integerField(f, "player2_score", 0, kMaxGoalsInAMatch);
    checkScores(t.player1Score, t.player2Score);
    const std::string& kind = requiredField(f, "kind");
    if (kind != "random" && kind != "friendly")
        throw HttpError{400, "kind must be random or friendly"};
    t.friendly = kind == "friendly";
    std::int64_t now = m_clock();
    // The clock is read once, so filing time and expiry differ by exactly the ticket lifetime.
    auto filed = m_storage.fileTicket(t, now, now + m_settings.limits.ticketLifetimeSeconds);
    if (filed.outcome == TicketOutcome::UnknownPlayer)
        throw HttpError{409, "a player is not an account"};
    std::string pair =
        "accounts " + std::to_string(t.player1) + " and " + std::to_string(t.player2);
    // A repeated ticket is not an error: it gets the same kind of reply as a new one, so the room
    // service can send a ticket again when an answer was lost.
    if (filed.outcome == TicketOutcome::Repeated)
        log::info("ticket: match " + t.match + " of " + pair + " was filed before; nothing new");
    else
        log::info("ticket: filed " + kind + " match " + t.match + " of " + pair + ", won by " +
                  std::to_string(t.winner) + " " + std::to_string(t.player1Score) + ":" +
                  std::to_string(t.player2Score));
    // The expiry comes from the storage's answer and is not recomputed here.
    return jsonReply("{\"expires_at\":" + std::to_string(filed.expiresAt) + "}");
}

}  // namespace tiltaro::web
