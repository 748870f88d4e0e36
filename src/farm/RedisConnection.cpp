#include "farm/RedisConnection.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <sys/time.h>

namespace pellucor::farm {

namespace {

struct ReplyFree {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using ReplyPtr = std::unique_ptr<redisReply, ReplyFree>;

timeval toTimeval(std::chrono::milliseconds ms) {
    return timeval{static_cast<time_t>(ms.count() / 1000), static_cast<suseconds_t>(ms.count() % 1000 * 1000)};
}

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

}  // namespace

std::string QueueAddress::text() const { return "redis://" + host + ":" + std::to_string(port) + "/" + stream; }

std::optional<QueueAddress> ParseQueueUrl(const std::string& url, std::string& why) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) {
        why = "the queue must be given as redis://HOST[:PORT]/NAME";
        return std::nullopt;
    }
    const std::string rest = url.substr(scheme.size());
    const auto slash = rest.find('/');
    QueueAddress address;
    const std::string hostPort = rest.substr(0, slash);
    if (slash == std::string::npos || slash + 1 >= rest.size()) {
        why = "the queue has no name: redis://HOST[:PORT]/NAME";
        return std::nullopt;
    }
    address.stream = rest.substr(slash + 1);
    const auto colon = hostPort.rfind(':');
    address.host = hostPort.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = hostPort.substr(colon + 1);
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), address.port);
        if (ec != std::errc() || end != port.data() + port.size() || address.port <= 0 || address.port > 65535) {
            why = "'" + port + "' is not a port";
            return std::nullopt;
        }
    }
    if (address.host.empty()) {
        why = "the queue has no host: redis://HOST[:PORT]/NAME";
        return std::nullopt;
    }
    return address;
}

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
    if (context_) redisFree(context_);
    context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, toTimeval(timeout_));
    if (!context_) throw RedisError("cannot reach " + address_.text() + ": out of memory");
    if (context_->err) {
        const std::string why = context_->errstr;
        redisFree(context_);
        context_ = nullptr;
        throw RedisError("cannot reach " + address_.text() + ": " + why);
    }
    redisSetTimeout(context_, toTimeval(timeout_));
}

RedisValue RedisConnection::send(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& a : arguments) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    ReplyPtr reply(static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data())));
    if (!reply) {
        const std::string why = context_->errstr;
        redisFree(context_);
        context_ = nullptr;  // the link is broken: the next command connects anew
        throw RedisError("lost " + address_.text() + ": " + why);
    }
    if (reply->type == REDIS_REPLY_ERROR)
        throw RedisError(arguments.front() + ": " + std::string(reply->str, reply->len));
    return convert(reply.get());
}

RedisValue RedisConnection::command(const std::vector<std::string>& arguments) {
    // A connection the server closed (a restart) fails once; a new one is tried at once.
    for (int attempt = 0;; ++attempt) {
        if (!context_) connect();
        try {
            return send(arguments);
        } catch (const RedisError&) {
            if (context_ || attempt > 0) throw;  // an error reply, or the second try
        }
    }
}

RedisValue RedisConnection::command(const std::vector<std::string>& arguments, std::chrono::milliseconds replyTimeout) {
    if (!context_) connect();
    redisSetTimeout(context_, toTimeval(replyTimeout + timeout_));
    try {
        RedisValue value = command(arguments);
        if (context_) redisSetTimeout(context_, toTimeval(timeout_));
        return value;
    } catch (...) {
        if (context_) redisSetTimeout(context_, toTimeval(timeout_));
        throw;
    }
}

}  // namespace pellucor::farm
