/*
 * Computes argon2id hashes on a fixed set of threads while the caller waits. hash() and verify()
 * pass their work to run(), which queues it as a Job; a thread in hashing() takes the job, lends
 * it the thread's buffer and so calls hashNow() or verifyNow(). The job's state tells the caller
 * whether it ran or was pushed out of the queue by another one. m_mutex guards the queue, the job
 * states and m_stopping, while the hashing itself runs without it. A stored hash carries its own
 * cost, which decode() reads back for the check.
 */
#include "PasswordHasher.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include <argon2.h>
#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tiltaro::web {
namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

// argon2's allocation hooks take no context: the buffer lent to this thread's
// current hash is handed over through here.
thread_local std::uint8_t* t_lent = nullptr;
thread_local std::size_t t_lentSize = 0;

// argon2 calls this on the hashing thread. A lent buffer of 65,536 KiB serves a stored m=65536,
// but m=131072 has to take its memory from the heap.
int allocateLent(std::uint8_t** memory, std::size_t bytes) {
    if (t_lent && bytes <= t_lentSize) {
        *memory = t_lent;
        return ARGON2_OK;
    }
    *memory =
        static_cast<std::uint8_t*>(std::malloc(bytes));  // a stored hash dearer than our setting
    return *memory ? ARGON2_OK : ARGON2_MEMORY_ALLOCATION_ERROR;
}

void freeLent(std::uint8_t* memory, std::size_t) {
    // The lent buffer stays with its thread for the next hash; only memory from malloc is given
    // back.
    if (memory != t_lent) std::free(memory);
}

std::string base64(const std::uint8_t* data, std::size_t n) {
    // The length macro counts the closing NUL, which is cut off again below: 16 bytes take a
    // string of 23 and leave 22 characters.
    std::string out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), data, n, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    out.resize(out.find('\0'));
    return out;
}

std::optional<std::vector<std::uint8_t>> unbase64(std::string_view text) {
    std::vector<std::uint8_t> out(text.size());
    std::size_t n = 0;
    // Decoding shrinks the text, so text.size() bytes are enough. With no end pointer given,
    // libsodium refuses text that has anything left over after the base64 part.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &n, nullptr,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0)
        return std::nullopt;
    out.resize(n);
    return out;
}

std::optional<std::uint32_t> number(std::string_view text) {
    std::uint32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be the number: an empty text, a minus sign, trailing characters or a
    // value beyond 32 bits all fail.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// "$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>", as libsodium writes it too.
struct Encoded {
    std::uint32_t m = 0, t = 0, p = 0;
    std::vector<std::uint8_t> salt, hash;
};

std::optional<Encoded> decode(std::string_view s) {
    std::vector<std::string_view> parts;
    // The leading '$' makes an empty first part, and running up to s.size() itself keeps an empty
    // last one, so a full hash splits into exactly six.
    for (std::size_t pos = 0; pos <= s.size();) {
        std::size_t next = s.find('$', pos);
        if (next == std::string_view::npos) next = s.size();
        parts.push_back(s.substr(pos, next - pos));
        pos = next + 1;
    }
    if (parts.size() != 6 || !parts[0].empty() || parts[1] != "argon2id" || parts[2] != "v=19")
        return std::nullopt;
    Encoded e;
    std::string_view params = parts[3];
    for (std::size_t pos = 0; pos < params.size();) {
        std::size_t comma = params.find(',', pos);
        if (comma == std::string_view::npos) comma = params.size();
        std::string_view kv = params.substr(pos, comma - pos);
        pos = comma + 1;
        // One letter, '=' and at least one character of value. The order of the parameters does
        // not matter.
        if (kv.size() < 3 || kv[1] != '=') return std::nullopt;
        auto v = number(kv.substr(2));
        if (!v) return std::nullopt;
        if (kv[0] == 'm')
            e.m = *v;
        else if (kv[0] == 't')
            e.t = *v;
        else if (kv[0] == 'p')
            e.p = *v;
        else
            return std::nullopt;
    }
    auto salt = unbase64(parts[4]);
    auto hash = unbase64(parts[5]);
    // Zero also marks a parameter that was not there. Four bytes is the shortest hash argon2
    // computes.
    if (!salt || !hash || e.m == 0 || e.t == 0 || e.p == 0 || hash->size() < 4) return std::nullopt;
    e.salt = std::move(*salt);
    e.hash = std::move(*hash);
    return e;
}

argon2_context context(std::string_view secret, std::uint8_t* out, std::uint32_t outlen,
                       std::uint8_t* salt, std::uint32_t saltlen, std::uint32_t t, std::uint32_t m,
                       std::uint32_t p) {
    // The context holds bare pointers: secret, salt and out must stay alive until the argon2 call
    // returns.
    argon2_context c{};
    c.out = out;
    c.outlen = outlen;
    c.pwd = reinterpret_cast<std::uint8_t*>(const_cast<char*>(secret.data()));
    c.pwdlen = static_cast<std::uint32_t>(secret.size());
    c.salt = salt;
    c.saltlen = saltlen;
    c.t_cost = t;
    c.m_cost = m;
    c.lanes = p;
    // However many lanes a stored hash asks for, they are computed on the calling thread alone.
    c.threads = 1;
    c.version = ARGON2_VERSION_13;
    c.allocate_cbk = allocateLent;
    c.free_cbk = freeLent;
    c.flags = ARGON2_DEFAULT_FLAGS;
    return c;
}

}  // namespace

int defaultHashQueue(int hashWorkers, int storageWorkers) {
    // With 4 hash and 32 storage workers this is min(16, 16 - 4) = 12: 12 waiting and 4 running
    // make half of 32. With 2 and 4 it is min(8, 0), raised to 1.
    return std::max(1, std::min(4 * hashWorkers, storageWorkers / 2 - hashWorkers));
}

// Shared between the waiting caller and the queue or hashing thread, so the condition variable is
// still there when it is notified after the caller has already left.
struct PasswordHasher::Job {
    std::function<void()> work;
    enum class State { Waiting, Done, PushedOut } state = State::Waiting;
    std::exception_ptr failure;
    std::condition_variable finished;
};

PasswordHasher::PasswordHasher(HashCost cost, int threads, int queue)
    : m_cost(cost),
      m_workers(std::max(1, threads)),
      m_waiting(static_cast<std::size_t>(std::max(0, queue))) {
    for (int i = 0; i < m_workers; ++i) m_threads.emplace_back([this] { hashing(false); });
    // These come on top of m_workers: 8 workers get 2 more, fewer than 8 get 1.
    for (int i = 0; i < std::max(1, m_workers / 4); ++i)
        m_threads.emplace_back([this] { hashing(true); });
}

PasswordHasher::~PasswordHasher() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so that no thread misses it between testing its condition and going
        // to sleep.
        m_stopping = true;
    }
    m_ready.notify_all();
    for (auto& t : m_threads) t.join();
}

// The work may refer to the caller's local variables, because run() returns only when the job is
// done or no longer queued.
bool PasswordHasher::run(const FairLane& lane, std::function<void()> work) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    std::unique_lock lock(m_mutex);
    if (m_stopping) return false;
    auto pushed = m_waiting.push(job, lane);
    if (!pushed.admitted) return false;
    if (pushed.out) {
        (*pushed.out)->state = Job::State::PushedOut;
        (*pushed.out)->finished.notify_one();
    }
    // Wakes all of them: notify_one might pick a thread that serves the first lane only, and an
    // ordinary job would be left lying.
    m_ready.notify_all();
    job->finished.wait(lock, [&] { return job->state != Job::State::Waiting; });
    if (job->failure) std::rethrow_exception(job->failure);
    return job->state == Job::State::Done;
}

void PasswordHasher::hashing(bool firstOnly) {
    // A nicer thread: event loops and storage workers come first when the cores are busy.
    // Failing to lower our own priority only costs that advantage.
    if (!firstOnly) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::unique_ptr<std::uint8_t[]> buffer;  // made on first use, then kept
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [&] {
                return m_stopping || (firstOnly ? m_waiting.firstCount() : m_waiting.size()) > 0;
            });
            auto next = firstOnly ? m_waiting.popFirst() : m_waiting.pop();
            // Comes up empty only when stopping, so jobs already queued are still run and their
            // callers released before the threads end.
            if (!next) return;
            job = std::move(*next);
        }
        if (!buffer) buffer.reset(new std::uint8_t[m_cost.memLimit]);
        t_lent = buffer.get();
        t_lentSize = m_cost.memLimit;
        try {
            job->work();
        } catch (...) {
            // Kept for run() to rethrow in the caller; an exception that left the thread would end
            // the process.
            job->failure = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            // Taking the lock also makes the result and any failure visible to the caller.
            job->state = Job::State::Done;
        }
        job->finished.notify_one();
    }
}

std::optional<std::string> PasswordHasher::hash(std::string_view secret, const FairLane& lane) {
    std::string out;
    if (!run(lane, [&] { out = hashNow(secret); })) return std::nullopt;
    return out;
}

std::optional<bool> PasswordHasher::verify(const std::string& storedHash, std::string_view secret,
                                           const FairLane& lane) {
    bool ok = false;
    if (!run(lane, [&] { ok = verifyNow(storedHash, secret); })) return std::nullopt;
    return ok;
}

std::string PasswordHasher::hashNow(std::string_view secret) {
    ++m_runs;
    std::uint8_t salt[kSaltBytes];
    std::uint8_t out[kHashBytes];
    randombytes_buf(salt, sizeof salt);
    // argon2 counts memory in KiB: 67,108,864 bytes give m=65536.
    auto m = static_cast<std::uint32_t>(m_cost.memLimit / 1024);
    auto t = static_cast<std::uint32_t>(m_cost.opsLimit);
    auto c = context(secret, out, sizeof out, salt, sizeof salt, t, m, 1);
    if (int rc = argon2id_ctx(&c); rc != ARGON2_OK)
        throw std::runtime_error(std::string("argon2id: ") + argon2_error_message(rc));
    return "$argon2id$v=19$m=" + std::to_string(m) + ",t=" + std::to_string(t) + ",p=1$" +
           base64(salt, sizeof salt) + "$" + base64(out, sizeof out);
}

bool PasswordHasher::verifyNow(const std::string& storedHash, std::string_view secret) {
    ++m_runs;
    auto e = decode(storedHash);
    if (!e) return false;
    // As long as the stored hash, because argon2 mixes the output length into its computation and
    // another length would give other bytes.
    std::vector<std::uint8_t> out(e->hash.size());
    // Takes the cost from the stored hash and not from m_cost, so older hashes still verify after
    // the setting changes.
    auto c = context(secret, out.data(), static_cast<std::uint32_t>(out.size()), e->salt.data(),
                     static_cast<std::uint32_t>(e->salt.size()), e->t, e->m, e->p);
    return argon2_verify_ctx(&c, reinterpret_cast<const char*>(e->hash.data()), Argon2_id) ==
           ARGON2_OK;
}

}  // namespace tiltaro::web
