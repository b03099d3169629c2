#!/usr/bin/env bash
# Smoke run of the editor's server in the Windows build under Wine, reached from Linux
# over loopback: the one-time code exchanged for the token (once), refusals without the token
# and from another origin, a change and a refusal through the API, an activation that
# lasts between requests, a change of another run loaded by the server, export and import
# through the server's scratch files, and the changes
# read back by a new run of the tool.
#   wine_smoke.sh ORLSETTINGS_EXE
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
run="$here/../../cmake/wine-run.sh"
build="$(cd "$(dirname "$exe")" && pwd)"
work="$(mktemp -d)"
export ORL_WINE_BUILD_DIR="$build"
failures=0
server=""
stop_server() {
  if [ -n "$server" ]; then
    kill -TERM -- "-$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
  fi
}
trap 'stop_server; rm -rf "$work"' EXIT

winpath() { printf 'Z:%s' "$(printf '%s' "$1" | sed 's|/|\\|g')"; }
settings="$(winpath "$work/settings.bin")"
expect() {  # expect WHAT CONDITION...
  local what="$1"; shift
  if ! "$@"; then
    echo "FAIL: $what"; echo "  status: $status"; echo "  body: $body"
    failures=$((failures + 1))
  fi
}
has() { grep -qF -- "$1" <<<"$2"; }
# request ARGS...: curl; sets $status, $body, $headers.
request() {
  body="$(curl -s -S -o - -D "$work/headers" -w '\n%{http_code}' "$@")"
  status="${body##*$'\n'}"
  body="${body%$'\n'*}"
  headers="$(tr -d '\r' <"$work/headers")"
}

# The server in a process group of its own, so that stopping it stops Wine's processes too.
mkfifo "$work/out"
setsid "$run" "$exe" serve --file "$settings" >"$work/out" 2>"$work/err" &
server=$!
exec 3<"$work/out"
line=""
IFS= read -r -t 120 line <&3
url="$(grep -o 'http://[^ ]*' <<<"$line" | tr -d '\r')"
if [ -z "$url" ]; then
  echo "FAIL: the server printed no address: $line $(cat "$work/err")"
  exit 1
fi
base="${url%%/#code=*}"
code="${url##*#code=}"
request -H "Content-Type: application/json" -d "{\"code\": \"$code\"}" "$base/session"
expect "the printed code gives the token" [ "$status" = 200 ]
token="$(grep -o '"token":"[0-9a-f]*"' <<<"$body" | cut -d'"' -f4)"
request -H "Content-Type: application/json" -d "{\"code\": \"$code\"}" "$base/session"
expect "a second use of the code refused" [ "$status" = 403 ]
deband='processing\\artifactRemoval\\debandLevel'

request -H "X-Orl-Token: $token" "$base/api/session"
expect "session with the token" [ "$status" = 200 ]
expect "renderer edition" has '"edition":"renderer"' "$body"

request "$base/api/session"
expect "no token refused" [ "$status" = 403 ]
request -H "X-Orl-Token: $token" -H "Origin: http://evil.example" "$base/api/session"
expect "foreign origin refused" [ "$status" = 403 ]

request "$base/app.js"
expect "the page script without a token" [ "$status" = 200 ]
request -H "Cookie: orlsettings_${base##*:}=$token" "$base/api/session"
expect "the token as a cookie refused" [ "$status" = 403 ]

request -H "X-Orl-Token: $token" -H "Content-Type: application/json" \
  -d "{\"path\": \"$deband\", \"value\": \"2\"}" "$base/api/set"
expect "set through the API" [ "$status" = 200 ]
request -H "X-Orl-Token: $token" -H "Content-Type: application/json" \
  -d "{\"path\": \"$deband\", \"value\": \"9\"}" "$base/api/set"
expect "out-of-range set refused" [ "$status" = 422 ]
expect "refusal names the range" has "which allows 0..2." "$body"

# The server holds its settings: an activation lasts to the next request.
json=(-H "X-Orl-Token: $token" -H "Content-Type: application/json")
request "${json[@]}" -d '{"folder": "processing", "pages": ["deinterlacing"], "name": "Sources", "firstProfile": "Film"}' \
  "$base/api/create-group"
expect "group created" [ "$status" = 200 ]
request "${json[@]}" -d '{"group": "processing\\Sources", "name": "Video"}' "$base/api/add-profile"
expect "profile added" [ "$status" = 200 ]
request "${json[@]}" -d '{"group": "processing\\Sources", "profile": "Video"}' "$base/api/activate"
expect "profile activated" [ "$status" = 200 ]
request -H "X-Orl-Token: $token" "$base/api/profiles?group=processing%5CSources"
expect "the activation lasts" has '"active":true,"id":"Profile2{deinterlacing}"' "$body"
# Another run of the tool saves: the server's next answer holds its change.
"$run" "$exe" set 'processing\artifactRemoval\debandLevel' 1 --file "$settings" >/dev/null 2>&1
request -H "X-Orl-Token: $token" "$base/api/get?path=processing%5CartifactRemoval%5CdebandLevel"
expect "another run's change is loaded" has '"value":1' "$body"
# Export and import pass through the server's own scratch files.
curl -s -S -o "$work/export.ocfg" -w '%{http_code}' -H "X-Orl-Token: $token" "$base/api/export" >"$work/code"
status="$(cat "$work/code")"; body="(the blob)"
expect "export through the API" [ "$status" = 200 ]
request -H "X-Orl-Token: $token" -H "Content-Type: application/octet-stream" --data-binary "@$work/export.ocfg" \
  "$base/api/import?name=export.ocfg"
expect "import through the API" [ "$status" = 200 ]

stop_server
out="$("$run" "$exe" get 'processing\artifactRemoval\debandLevel' --file "$settings" --json 2>&1 | tr -d '\r')"
status="(get)"; body="$out"
expect "the changes are in the file" has '"value": 1' "$out"

if [ "$failures" -ne 0 ]; then
  echo "$failures smoke check(s) failed"
  exit 1
fi
echo "orlsettings.exe serve smoke run passed"
