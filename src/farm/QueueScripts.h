#pragma once
// The Lua scripts that change the queue. Each runs on the server as one step that nothing else
// interleaves with, so "is this job still mine?" and what follows from the answer cannot be
// split by another worker; and each does nothing new when it arrives a second time (a command is
// sent again after a lost reply).
//
// Every script takes the stream as its one key, and as its first argument the name of what it
// does ("take", "renew", ...), which also names it in the server's command log. The other keys
// sit beside the stream (NAME:file:<sha1 of the path>, NAME:outputs, ...); JobQueue.h lists them.
#include <string>

namespace pellucor::farm::scripts {

extern const std::string kAdd;
extern const std::string kTake;
extern const std::string kRenew;
extern const std::string kConverted;
extern const std::string kEnd;
extern const std::string kGiveBack;
extern const std::string kPark;
extern const std::string kSeen;
extern const std::string kLease;

}  // namespace pellucor::farm::scripts
