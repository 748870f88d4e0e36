#!/usr/bin/env bash
# Fails when a C++ file git tracks is not formatted as .clang-format says, or has a line over the
# 120 columns of its ColumnLimit: clang-format leaves a long comment or #include line as it is.
# CTest runs it as format_check; the reference is Debian 12's clang-format (14), which
# tools/setup.sh installs; another version may format some constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is not installed (tools/setup.sh installs it)" >&2
  exit 1
fi

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: git lists no C++ files here (not a git checkout?)" >&2
  exit 1
fi

status=0
if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "$(clang-format --version) formats these files otherwise (clang-format -i FILE... mends them):" >&2
  grep -oE '^[^:]+:[0-9]+:[0-9]+: error: code should be clang-formatted' <<<"$report" | cut -d: -f1 | sort -u >&2 ||
    echo "$report" >&2
  status=1
fi

# Columns are characters, as clang-format counts them in UTF-8 text.
if LC_ALL=C.UTF-8 grep -nE '^.{121,}' "${files[@]}" >&2; then
  echo "check-format: the lines above are longer than 120 columns" >&2
  status=1
fi
exit $status
