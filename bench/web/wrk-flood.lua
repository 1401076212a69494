-- Wrong passwords for a rotating set of names, each request a fresh name,
-- so no single name's lock stops the flood; the result line is wrk-report.lua's.
dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "wrk-report.lua")
local token = os.getenv("WRK_TOKEN") or "TK-00000000000-0"
local names = tonumber(os.getenv("WRK_NAMES") or "50")
local counter = 0
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"

request = function()
  counter = counter + 1
  local body = string.format("username=bench%d&password=wrong%d&token=%s", counter % names + 1, counter, token)
  return wrk.format(nil, nil, nil, body)
end
