#include "farm/QueueScripts.h"

#include <string>

namespace pellucor::farm::scripts {

namespace {

// What every script shares. A file's record (NAME:file:<sha1 of its path>) says which stream
// entry is the file's job now ("entry") and how far it got ("state": queued, running,
// finishing, done, failed, parked); an entry that is not its file's current one is stale.
const std::string kPrelude = R"lua(
local s = KEYS[1]
local g = 'pellucor-workers'
local function filekey(path) return s .. ':file:' .. redis.sha1hex(path) end
local function pending(id)
  local p = redis.call('XPENDING', s, g, id, id, 1)
  if #p == 0 then return false, 0 end
  return p[1][2], p[1][4]
end
local function drop(id)
  redis.call('XACK', s, g, id)
  redis.call('XDEL', s, id)
end
local function record(key)
  local r = redis.call('HMGET', key, 'entry', 'state', 'record', 'log', 'offset', 'output', 'held')
  return {entry = r[1], state = r[2], record = r[3], log = r[4], offset = r[5], output = r[6], held = r[7]}
end
local function park(id, path, reason)
  redis.call('LPUSH', s .. ':parked', id .. '\t' .. string.sub(path, 1, 300) .. '\t' .. reason)
  redis.call('LTRIM', s .. ':parked', 0, 999)
  local key = filekey(path)
  if redis.call('HGET', key, 'entry') == id then redis.call('HSET', key, 'state', 'parked') end
  drop(id)
end
)lua";

}  // namespace

const std::string kAdd = kPrelude + R"lua(
-- ARGV: add, request, path, size, modified, output stem, output extension, job fields...
local request, path, size, modified, stem, ext = ARGV[2], ARGV[3], ARGV[4], ARGV[5], ARGV[6], ARGV[7]
local key, outputs = filekey(path), s .. ':outputs'
local r = redis.call('HMGET', key, 'size', 'modified', 'state', 'output', 'entry', 'request')
if r[1] == size and r[2] == modified and r[3] then
  if r[6] == request then return {'queued', r[5], r[4]} end
  return {'known', r[3], r[4]}
end
-- The output name: the file's own from before while it fits the format, else the first of
-- "a.mp4", "a (2).mp4", ... that no other file holds.
local output = r[4]
if not output or string.sub(output, 1, #stem) ~= stem or string.sub(output, #output - #ext + 1) ~= ext then
  if output and redis.call('HGET', outputs, output) == path then redis.call('HDEL', outputs, output) end
  output = stem .. ext
  local n = 1
  while true do
    local holder = redis.call('HGET', outputs, output)
    if not holder or holder == path then break end
    n = n + 1
    output = stem .. ' (' .. n .. ')' .. ext
  end
  redis.call('HSET', outputs, output, path)
end
local args = {'XADD', s, '*'}
for i = 8, #ARGV do args[#args + 1] = ARGV[i] end
args[#args + 1] = 'output'
args[#args + 1] = output
args[#args + 1] = 'request'
args[#args + 1] = request
local id = redis.call(unpack(args))
redis.call('HDEL', key, 'record', 'log', 'offset', 'held')
redis.call('HSET', key, 'path', path, 'size', size, 'modified', modified, 'entry', id, 'state', 'queued',
           'output', output, 'request', request)
redis.call('SADD', s .. ':files', key)
return {'queued', id, output}
)lua";

const std::string kTake = kPrelude + R"lua(
-- ARGV: take, consumer, claim timeout in ms, most deliveries
-- Replies with the files of the jobs it parked on the way (path, reason, path, reason ...), then,
-- when it took one, the job.
local me, minIdle, most = ARGV[2], ARGV[3], tonumber(ARGV[4])
local parked = {}
local cursor = '0-0'
for attempt = 1, 20 do
  local id, kv
  -- A silent worker's job first. Each XAUTOCLAIM looks at ten pending entries at most; its cursor
  -- goes on until all of them were looked at, however many other workers hold.
  while not id and cursor do
    local claimed = redis.call('XAUTOCLAIM', s, g, me, minIdle, cursor, 'COUNT', 1)
    cursor = claimed[1] ~= '0-0' and claimed[1]
    if claimed[2][1] then id, kv = claimed[2][1][1], claimed[2][1][2] end
  end
  if not id then
    local read = redis.call('XREADGROUP', 'GROUP', g, me, 'COUNT', 1, 'STREAMS', s, '>')
    if not read then return {parked} end
    id, kv = read[1][2][1][1], read[1][2][1][2]
  end
  if not kv then
    redis.call('XACK', s, g, id)
  else
    local f = {}
    for i = 1, #kv, 2 do f[kv[i]] = kv[i + 1] end
    local path = f.path or ''
    local _, delivered = pending(id)
    local deliveries = (tonumber(f.deliveries) or 0) + delivered
    local key = filekey(path)
    local rec = record(key)
    if rec.entry and rec.entry ~= id and f.request then
      drop(id)  -- its file was queued again since: the newer job stands
    elseif deliveries > most then
      local reason = 'handed out ' .. deliveries .. ' times without coming to an end'
      park(id, path, reason)
      parked[#parked + 1] = string.sub(path, 1, 300)
      parked[#parked + 1] = reason
    else
      if rec.entry ~= id then return {parked, id, kv, deliveries, ''} end  -- not queued by a watcher
      if rec.state ~= 'finishing' then redis.call('HSET', key, 'state', 'running') end
      return {parked, id, kv, deliveries, rec.state, rec.record or '', rec.log or '', rec.offset or '', rec.held or ''}
    end
  end
end
return {parked}
)lua";

const std::string kRenew = kPrelude + R"lua(
-- ARGV: renew, consumer, entry, path
local me, id, path = ARGV[2], ARGV[3], ARGV[4]
if pending(id) ~= me then return 0 end
if redis.call('HGET', filekey(path), 'entry') ~= id then
  drop(id)  -- its file was queued again since: the newer job stands
  return 0
end
redis.call('XCLAIM', s, g, me, 0, id, 'JUSTID')
return 1
)lua";

const std::string kConverted = kPrelude + R"lua(
-- ARGV: converted, consumer, entry, path, Finish record, day log's name, its size before, the
-- name of the finished file waiting beside the output. Yes only while the job is the consumer's
-- and its entry the file's current one (the version queued last): the output goes into place
-- on this answer alone.
local me, id, path = ARGV[2], ARGV[3], ARGV[4]
if pending(id) ~= me then return false end
local key = filekey(path)
local rec = record(key)
if rec.entry ~= id then
  drop(id)  -- its file was queued again since: the newer job stands
  return false
end
if rec.state == 'finishing' then return {rec.record, rec.log, rec.offset, rec.held or ''} end
redis.call('HSET', key, 'state', 'finishing', 'record', ARGV[5], 'log', ARGV[6], 'offset', ARGV[7], 'held', ARGV[8])
return {ARGV[5], ARGV[6], ARGV[7], ARGV[8]}
)lua";

const std::string kEnd = kPrelude + R"lua(
-- ARGV: end, consumer, entry, path, finished or failed
local me, id, path, outcome = ARGV[2], ARGV[3], ARGV[4], ARGV[5]
local key = filekey(path)
local rec = record(key)
local final = outcome == 'finished' and 'done' or 'failed'
if rec.entry == id and rec.state == final then return 1 end
if pending(id) ~= me then return 0 end
if rec.entry == id then
  redis.call('HSET', key, 'state', final)
  redis.call('HDEL', key, 'record', 'log', 'offset', 'held')
  redis.call('INCR', s .. ':' .. outcome)
end
drop(id)
return 1
)lua";

const std::string kGiveBack = kPrelude + R"lua(
-- ARGV: giveback, consumer, entry, path, 1 when this hand-out counts towards parking the job
local me, id, path = ARGV[2], ARGV[3], ARGV[4]
local owner, delivered = pending(id)
if owner ~= me then return 0 end
local key = filekey(path)
local rec = record(key)
local kv = redis.call('XRANGE', s, id, id)
if rec.entry ~= id or #kv == 0 then
  drop(id)
  return 0
end
kv = kv[1][2]
local deliveries = delivered - (ARGV[5] == '1' and 0 or 1)
local args = {'XADD', s, '*'}
for i = 1, #kv, 2 do
  if kv[i] == 'deliveries' then
    deliveries = deliveries + (tonumber(kv[i + 1]) or 0)
  else
    args[#args + 1] = kv[i]
    args[#args + 1] = kv[i + 1]
  end
end
args[#args + 1] = 'deliveries'
args[#args + 1] = tostring(deliveries)
local new = redis.call(unpack(args))
redis.call('HSET', key, 'entry', new, 'state', rec.state == 'finishing' and 'finishing' or 'queued')
drop(id)
return 1
)lua";

const std::string kPark = kPrelude + R"lua(
-- ARGV: park, consumer, entry, path, reason
if pending(ARGV[3]) ~= ARGV[2] then return 0 end
park(ARGV[3], ARGV[4], ARGV[5])
return 1
)lua";

const std::string kSeen = kPrelude + R"lua(
-- ARGV: seen, consumer, now in s, seconds after which a silent worker is forgotten, problem
local me, now, forget, problem = ARGV[2], tonumber(ARGV[3]), tonumber(ARGV[4]), ARGV[5]
local w = s .. ':workers'
redis.call('HSET', w, me, ARGV[3] .. (problem ~= '' and (' ' .. problem) or ''))
local all = redis.call('HGETALL', w)
for i = 1, #all, 2 do
  local t = tonumber(string.match(all[i + 1], '^%d+'))
  if not t or now - t > forget then redis.call('HDEL', w, all[i]) end
end
local consumers = redis.pcall('XINFO', 'CONSUMERS', s, g)
if type(consumers) == 'table' and not consumers.err then
  for _, c in ipairs(consumers) do
    local info = {}
    for i = 1, #c, 2 do info[c[i]] = c[i + 1] end
    if info.name ~= me and info.pending == 0 and info.idle > forget * 1000 then
      redis.call('XGROUP', 'DELCONSUMER', s, g, info.name)
    end
  end
end
return 1
)lua";

const std::string kLease = kPrelude + R"lua(
-- ARGV: lease, holder, time to live in ms (0 gives it up), holder it may replace, tree, 1 when
-- the tree may replace another the queue serves
local k, treeKey = s .. ':watcher', s .. ':tree'
local holder, ttl, replaces, tree = ARGV[2], ARGV[3], ARGV[4], ARGV[5]
local current = redis.call('GET', k)
if ttl == '0' then
  if current == holder then redis.call('DEL', k) end
  return {'released'}
end
if current and current ~= holder and current ~= replaces then return {'held', current, redis.call('PTTL', k)} end
local had = redis.call('GET', treeKey)
-- A folder without the marker of the tree the queue serves is most likely a share not mounted:
-- taken for a new tree, it would have every file of the real one queued again once it is back.
if had and had ~= tree and ARGV[6] ~= '1' then return {'othertree', had} end
redis.call('SET', k, holder, 'PX', ttl)
redis.call('SET', treeKey, tree)
return {had == tree and 'ours' or 'new'}
)lua";

}  // namespace pellucor::farm::scripts
