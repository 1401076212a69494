// The shared lobby's operations in Redis, each one script run, so each is atomic across nodes.
#include "SharedLobbyScript.h"

namespace tiltaro::rooms {

// ARGV[1] is the key prefix, ARGV[2] the operation, the rest its arguments.
//
// A room (key "<node>.<id>"): the hash P.."room:"..key, the sorted set P.."seats:"..key of the
// tickets handed out and not used yet (scored by when they run out), its name key (holding the
// room's key), the open set of its lobby (rooms a search may find: open, visible, someone in
// them and a place neither taken nor handed out; scored by creation order), the held set of
// its lobby (see index) and P.."noderooms:"..node. A node: P.."node:"..id, which runs out unless renewed, and the set
// P.."nodes".
const char* const kSharedLobbyScript = R"lua(
local P = ARGV[1]
local op = ARGV[2]
local a = {}
for i = 3, #ARGV do a[#a + 1] = ARGV[i] end

-- One clock reading a run: a search looks at many rooms.
local clock = nil
local function now_ms()
  if not clock then
    local t = redis.call('TIME')
    clock = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
  end
  return clock
end
local function room_key(room) return P .. 'room:' .. room end
local function seats_key(room) return P .. 'seats:' .. room end
-- Full rooms stay out of the open set: every search would read past them, and matches last.
local function searchable(open, vis, members, max)
  return open == '1' and vis == '1' and tonumber(members) > 0 and tonumber(members) < tonumber(max)
end

-- Seats handed out and not used yet, once the ones that ran out are gone.
local function seats(room)
  redis.call('ZREMRANGEBYSCORE', seats_key(room), '-inf', now_ms())
  return redis.call('ZCARD', seats_key(room))
end
-- The same count without clearing, for a search that only looks.
local function live_seats(room)
  return redis.call('ZCOUNT', seats_key(room), '(' .. now_ms(), '+inf')
end

-- A room whose places are all taken or handed out is kept out of its open set; while a handed-out
-- seat may still go unused, the room waits in the held set, scored by when its last seat runs
-- out, and a search puts it back once that time has passed.
local function held_key(okey) return P .. 'held:' .. okey end
local function index(room, okey, ord, open, vis, members, max)
  if not searchable(open, vis, members, max) then
    redis.call('ZREM', okey, room)
    redis.call('ZREM', held_key(okey), room)
  elseif tonumber(members) + live_seats(room) < tonumber(max) then
    redis.call('ZADD', okey, ord, room)
    redis.call('ZREM', held_key(okey), room)
  else
    redis.call('ZREM', okey, room)
    local last = redis.call('ZRANGE', seats_key(room), -1, -1, 'WITHSCORES')
    redis.call('ZADD', held_key(okey), tonumber(last[2]) or now_ms(), room)
  end
end

local function add_seat(room, ticket, ttl)
  redis.call('ZADD', seats_key(room), now_ms() + ttl, ticket)
  redis.call('PEXPIRE', seats_key(room), ttl)
end

local function remove_room(room)
  local rk = room_key(room)
  local f = redis.call('HMGET', rk, 'nkey', 'okey', 'node')
  if not f[3] then return 0 end
  if redis.call('GET', f[1]) == room then redis.call('DEL', f[1]) end
  redis.call('ZREM', f[2], room)
  redis.call('ZREM', held_key(f[2]), room)
  redis.call('SREM', P .. 'noderooms:' .. f[3], room)
  redis.call('DEL', rk, seats_key(room))
  return 1
end

-- A seat for ticket: {'ok', node, host, port, name, id, relay} or {reason}. A random join also
-- needs the room to be one a search finds, with expectedMax players (0: any). A seat in a room
-- on another node than the asker's is left for that node to fetch by its ticket.
local function take(room, ticket, ttl, random, expectedMax, asker, blob)
  local f = redis.call('HMGET', room_key(room), 'node', 'open', 'vis', 'max', 'members', 'host', 'port', 'name',
                       'rid', 'relay', 'okey', 'ord')
  if not f[1] then return {'gone'} end
  if f[2] ~= '1' then return {'closed'} end
  if random and (not searchable(f[2], f[3], f[5], f[4]) or (expectedMax > 0 and tonumber(f[4]) ~= expectedMax)) then
    return {'gone'}
  end
  if tonumber(f[5]) + seats(room) >= tonumber(f[4]) then return {'full'} end
  add_seat(room, ticket, ttl)
  index(room, f[11], f[12], f[2], f[3], f[5], f[4])
  if f[1] ~= asker then
    local sk = P .. 'seat:' .. ticket
    redis.call('HSET', sk, 'blob', blob, 'node', f[1], 'rid', f[9], 'relay', f[10])
    redis.call('PEXPIRE', sk, ttl)
  end
  return {'ok', f[1], f[6], f[7], f[8], f[9], f[10]}
end

-- node, room, name key, open key, name, max, open, visible, properties, relay, host, port, id,
-- creator's ticket, ttl
local function create()
  if redis.call('EXISTS', P .. 'node:' .. a[1]) == 0 then return {'unregistered'} end
  if redis.call('EXISTS', a[3]) == 1 then return {'taken'} end
  local ord = redis.call('INCR', P .. 'order')
  redis.call('HSET', room_key(a[2]), 'node', a[1], 'nkey', a[3], 'okey', a[4], 'name', a[5], 'max', a[6], 'open', a[7],
             'vis', a[8], 'props', a[9], 'relay', a[10], 'host', a[11], 'port', a[12], 'rid', a[13], 'members', '0',
             'ord', ord)
  redis.call('SET', a[3], a[2])
  redis.call('SADD', P .. 'noderooms:' .. a[1], a[2])
  add_seat(a[2], a[14], tonumber(a[15]))
  return {'created'}
end

if op == 'create' then return create() end

if op == 'joinorcreate' then  -- create's arguments, then the seat's description
  local room = redis.call('GET', a[3])
  if room then return take(room, a[14], tonumber(a[15]), false, 0, a[1], a[16]) end
  if a[10] == '' then return {'full'} end  -- no relay of the asker's node has space
  return create()
end

if op == 'join' then  -- name key, ticket, ttl, asker, seat
  local room = redis.call('GET', a[1])
  if not room then return {'notfound'} end
  return take(room, a[2], tonumber(a[3]), false, 0, a[4], a[5])
end

if op == 'take' then  -- ticket, ttl, expected players, asker, seat, rooms best first
  for i = 6, #a do
    local r = take(a[i], a[1], tonumber(a[2]), true, tonumber(a[3]), a[4], a[5])
    if r[1] == 'ok' then return r end
  end
  return {'none'}
end

if op == 'search' then  -- open key, from (a score, "(" for after it), page size, expected players
  local hk = held_key(a[1])
  for _, room in ipairs(redis.call('ZRANGEBYSCORE', hk, '-inf', now_ms(), 'LIMIT', 0, 64)) do
    local f = redis.call('HMGET', room_key(room), 'ord', 'open', 'vis', 'members', 'max')
    if f[1] then index(room, a[1], f[1], f[2], f[3], f[4], f[5]) else redis.call('ZREM', hk, room) end
  end
  local ids = redis.call('ZRANGEBYSCORE', a[1], a[2], '+inf', 'WITHSCORES', 'LIMIT', 0, tonumber(a[3]))
  local expectedMax = tonumber(a[4])
  local out = {#ids / 2, ids[#ids] or ''}
  for i = 1, #ids, 2 do
    local room = ids[i]
    local f = redis.call('HMGET', room_key(room), 'max', 'members', 'props', 'open', 'vis')
    if not f[1] then
      redis.call('ZREM', a[1], room)
    else
      local max, occupied = tonumber(f[1]), tonumber(f[2]) + live_seats(room)
      if occupied < max and (expectedMax == 0 or max == expectedMax) and searchable(f[4], f[5], f[2], f[1]) then
        out[#out + 1] = room
        out[#out + 1] = ids[i + 1]
        out[#out + 1] = occupied
        out[#out + 1] = f[3]
      end
    end
  end
  return out
end

if op == 'status' then  -- room, members, open, visible, properties, tickets used since
  local rk = room_key(a[1])
  local f = redis.call('HMGET', rk, 'okey', 'ord', 'max')
  if not f[1] then return 0 end
  redis.call('HSET', rk, 'members', a[2], 'open', a[3], 'vis', a[4], 'props', a[5])
  for i = 6, #a do redis.call('ZREM', seats_key(a[1]), a[i]) end
  index(a[1], f[1], f[2], a[3], a[4], a[2], f[3])
  return 1
end

if op == 'remove' then return remove_room(a[1]) end

if op == 'claim' then  -- ticket, node, relay: the seat another node reserved there, used up
  local sk = P .. 'seat:' .. a[1]
  local f = redis.call('HMGET', sk, 'blob', 'rid', 'node', 'relay')
  if not f[1] then return false end
  -- A ticket shown at another node's or relay's door is no seat there; it stays for its own.
  if f[3] ~= a[2] or f[4] ~= a[3] then return {'elsewhere'} end
  redis.call('DEL', sk)
  return {f[1], f[2]}
end

if op == 'register' then  -- node, ttl: whether the node was still registered
  local existed = redis.call('EXISTS', P .. 'node:' .. a[1])
  redis.call('SET', P .. 'node:' .. a[1], '1', 'PX', tonumber(a[2]))
  redis.call('SADD', P .. 'nodes', a[1])
  return existed
end

if op == 'restore' then  -- node, room, name key, open key, name, max, open, visible, properties, relay, host, port, id, members
  local rk = room_key(a[2])
  local ord = redis.call('HGET', rk, 'ord') or redis.call('INCR', P .. 'order')
  redis.call('HSET', rk, 'node', a[1], 'nkey', a[3], 'okey', a[4], 'name', a[5], 'max', a[6], 'open', a[7], 'vis', a[8],
             'props', a[9], 'relay', a[10], 'host', a[11], 'port', a[12], 'rid', a[13], 'members', a[14], 'ord', ord)
  redis.call('SADD', P .. 'noderooms:' .. a[1], a[2])
  index(a[2], a[4], ord, a[7], a[8], a[14], a[6])
  local holder = redis.call('GET', a[3])
  if holder and holder ~= a[2] then return 'nameless' end
  redis.call('SET', a[3], a[2])
  return 'ok'
end

if op == 'deregister' then  -- node
  for _, room in ipairs(redis.call('SMEMBERS', P .. 'noderooms:' .. a[1])) do remove_room(room) end
  redis.call('DEL', P .. 'noderooms:' .. a[1], P .. 'node:' .. a[1])
  redis.call('SREM', P .. 'nodes', a[1])
  return 1
end

if op == 'reap' then  -- every node that stopped renewing, with its rooms: {nodes, rooms}
  local nodes, rooms = 0, 0
  for _, node in ipairs(redis.call('SMEMBERS', P .. 'nodes')) do
    if redis.call('EXISTS', P .. 'node:' .. node) == 0 then
      for _, room in ipairs(redis.call('SMEMBERS', P .. 'noderooms:' .. node)) do rooms = rooms + remove_room(room) end
      redis.call('DEL', P .. 'noderooms:' .. node)
      redis.call('SREM', P .. 'nodes', node)
      nodes = nodes + 1
    end
  end
  return {nodes, rooms}
end

return redis.error_reply('unknown lobby operation ' .. tostring(op))
)lua";

}  // namespace tiltaro::rooms
