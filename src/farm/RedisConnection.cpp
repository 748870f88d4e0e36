/*
 * Turns argument lists into hiredis commands and hiredis replies into owned RedisValue trees,
 * throwing RedisError sorted into link, reply and refusal kinds. connect opens a TCP or
 * Unix-socket link and logs in. send issues one command and drops the context when the link
 * breaks, so command reconnects and resends once after a Link error. script sits on top of
 * command: it keeps each source's digest in digests_, runs EVALSHA, and on NOSCRIPT clears the
 * digest so the second pass loads the script again.
 */
#include "farm/RedisConnection.h"

#include <hiredis/hiredis.h>

#include <sys/time.h>

namespace pellucor::farm {

namespace {

// Lets ReplyPtr free the hiredis reply on every path out of send, including the throws.
struct ReplyFree {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using ReplyPtr = std::unique_ptr<redisReply, ReplyFree>;

// Splits milliseconds into seconds and microseconds: 2500 ms becomes 2 s and 500000 µs.
timeval toTimeval(std::chrono::milliseconds ms) {
    return timeval{static_cast<time_t>(ms.count() / 1000), static_cast<suseconds_t>(ms.count() % 1000 * 1000)};
}

// Copies the reply into an owned tree before the hiredis reply is freed, recursing into arrays;
// nil and any type not listed below leave a default Nil value.
RedisValue convert(const redisReply* r) {
    RedisValue v;
    switch (r->type) {
    case REDIS_REPLY_STRING:
        v.type = RedisValue::Type::Text;
        v.text.assign(r->str, r->len);
        break;
    case REDIS_REPLY_STATUS:
        v.type = RedisValue::Type::Status;
        v.text.assign(r->str, r->len);
        break;
    case REDIS_REPLY_INTEGER:
        v.type = RedisValue::Type::Integer;
        v.integer = r->integer;
        break;
    case REDIS_REPLY_ARRAY:
        v.type = RedisValue::Type::Array;
        for (std::size_t i = 0; i < r->elements; ++i) v.elements.push_back(convert(r->element[i]));
        break;
    default: break;  // nil
    }
    return v;
}

// rfind at position 0 is a prefix test: these codes mean the server rejects our credentials or
// permissions, which retrying cannot mend.
bool refusesUs(const std::string& reply) {
    return reply.rfind("NOAUTH", 0) == 0 || reply.rfind("WRONGPASS", 0) == 0 || reply.rfind("NOPERM", 0) == 0;
}

}  // namespace

// send prefixes errors with the command name, so the code is compared just after the first ": ".
// For example "EVALSHA: NOSCRIPT ..." matches "NOSCRIPT"; a text without a colon is compared from
// its start.
bool RedisError::is(const std::string& code) const {
    const std::string text = what();
    const auto colon = text.find(": ");
    return text.compare(colon == std::string::npos ? 0 : colon + 2, code.size(), code) == 0;
}

// An index past the end yields a shared static Nil instead of throwing, so absent reply parts read
// as nil.
const RedisValue& RedisValue::at(std::size_t i) const {
    static const RedisValue nil;
    return i < elements.size() ? elements[i] : nil;
}

RedisConnection::RedisConnection(QueueAddress address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {}

RedisConnection::~RedisConnection() {
    if (context_) redisFree(context_);
}

void RedisConnection::connect() {
    // Frees any earlier context first so that reconnecting does not leak it.
    if (context_) redisFree(context_);
    context_ = address_.socket.empty()
                   ? redisConnectWithTimeout(address_.host.c_str(), address_.port, toTimeval(timeout_))
                   : redisConnectUnixWithTimeout(address_.socket.c_str(), toTimeval(timeout_));
    if (!context_) throw RedisError(RedisError::Kind::Link, "cannot reach " + address_.text() + ": out of memory");
    // The failed context is freed and reset before throwing, so the next command tries a fresh
    // connect.
    if (context_->err) {
        const std::string why = context_->errstr;
        redisFree(context_);
        context_ = nullptr;
        throw RedisError(RedisError::Kind::Link, "cannot reach " + address_.text() + ": " + why);
    }
    // Each command's reads and writes get the same limit as the connect.
    redisSetTimeout(context_, toTimeval(timeout_));
    logIn();
}

void RedisConnection::logIn() {
    if (address_.password.empty()) return;
    std::vector<std::string> auth{"AUTH"};
    // With a user this sends AUTH user password; without one, the single-argument AUTH.
    if (!address_.user.empty()) auth.push_back(address_.user);
    auth.push_back(address_.password);
    try {
        send(auth);
    } catch (const RedisError& e) {
        // A failed login leaves no context, so the next command starts again from connect instead
        // of using a link that is not logged in.
        if (context_) redisFree(context_);
        context_ = nullptr;
        // Link failures are rethrown as they are so command may retry; a server error reply
        // becomes Refused.
        if (e.kind() == RedisError::Kind::Link) throw;
        // The server's words only: they never hold the password.
        throw RedisError(RedisError::Kind::Refused, address_.text() + " refused the login" +
                                                        (address_.user.empty() ? "" : " of " + address_.user) + ": " +
                                                        e.what());
    }
}

RedisValue RedisConnection::send(const std::vector<std::string>& arguments) {
    // The pointers borrow from the argument strings, which outlive the call; passing lengths keeps
    // arguments binary-safe.
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& a : arguments) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    ReplyPtr reply(static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data())));
    // A null reply means the link failed; an error reply (below) leaves the context usable.
    if (!reply) {
        const std::string why = context_->errstr;
        redisFree(context_);
        context_ = nullptr;  // the link is broken: the next command connects anew
        throw RedisError(RedisError::Kind::Link, "lost " + address_.text() + ": " + why);
    }
    if (reply->type == REDIS_REPLY_ERROR) {
        const std::string text(reply->str, reply->len);
        throw RedisError(refusesUs(text) ? RedisError::Kind::Refused : RedisError::Kind::Reply,
                         arguments.front() + ": " + text);
    }
    return convert(reply.get());
}

RedisValue RedisConnection::command(const std::vector<std::string>& arguments) {
    // A connection the server closed (a restart) fails once; a new one is tried at once.
    for (int attempt = 0;; ++attempt) {
        if (!context_) connect();
        try {
            return send(arguments);
        } catch (const RedisError& e) {
            if (e.kind() != RedisError::Kind::Link || attempt > 0) throw;
        }
    }
}

RedisValue RedisConnection::script(const std::string& source, const std::vector<std::string>& keys,
                                   const std::vector<std::string>& arguments) {
    for (int attempt = 0;; ++attempt) {
        // A reference into digests_, so clearing it below makes the next pass send SCRIPT LOAD.
        std::string& digest = digests_[source];
        if (digest.empty()) digest = command({"SCRIPT", "LOAD", source}).text;
        // EVALSHA digest numkeys keys... arguments: two keys and one argument give six items.
        std::vector<std::string> call{"EVALSHA", digest, std::to_string(keys.size())};
        call.insert(call.end(), keys.begin(), keys.end());
        call.insert(call.end(), arguments.begin(), arguments.end());
        try {
            return command(call);
        } catch (const RedisError& e) {
            // Only the first NOSCRIPT is retried; a second one is thrown.
            if (!e.is("NOSCRIPT") || attempt > 0) throw;
            digest.clear();
        }
    }
}

}  // namespace pellucor::farm
