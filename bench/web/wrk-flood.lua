-- Wrong passwords for a rotating set of names, each request a fresh name,
-- so no single name's lock stops the flood; same result line as wrk-report.lua.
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

done = function(summary, latency, requests)
  local seconds = summary.duration / 1e6
  local socket = summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout
  io.write(string.format("RESULT %.1f %.3f %.3f %.3f %.3f %d %d\n",
    summary.requests / seconds,
    latency:percentile(50) / 1000, latency:percentile(90) / 1000,
    latency:percentile(99) / 1000, latency.max / 1000,
    summary.errors.status, socket))
end
