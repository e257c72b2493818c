# A tiny harness for the end-to-end scripts: check NAME EXPECTED-FILE ACTUAL-FILE.
passed=0
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_same() {
  local name=$1 expected=$2 actual=$3
  if cmp -s "$expected" "$actual"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name"
    echo "--- expected"; od -c "$expected" | head -40
    echo "--- actual"; od -c "$actual" | head -40
  fi
}

check_equal() {
  local name=$1 expected=$2 actual=$3
  if [ "$expected" = "$actual" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name: expected [$expected], got [$actual]"
  fi
}

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
