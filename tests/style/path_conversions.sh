#!/usr/bin/env bash
# Fails when code in src/ turns a file name into bytes (or bytes into a
# name) any other way than through platform/FileName. Qt's file classes,
# QProcess and the local 8-bit conversions all go through
# QFile::encodeName, which turns each byte of a name that is not UTF-8 into
# '?': the file opened, watched, locked or stored is then another one, or
# none. FileName.h says what to use instead.
# usage: path_conversions.sh <source root>
set -euo pipefail
cd "$1"

# What converts a name: Qt's own conversions, the classes that take a name as
# text and convert it themselves, and the sources of names that come back
# already converted (the environment, the program's own path).
patterns=(
  'QFile::(encodeName|decodeName)'
  '(to|from)Local8Bit'
  '\bQ(FileInfo|Dir|DirIterator|FileSystemWatcher|SaveFile|LockFile|TemporaryFile|TemporaryDir|StandardPaths|StorageInfo|FileDialog)\b'
  '\bQProcess\b'
  'QUrl::fromLocalFile|\btoLocalFile\('
  'qEnvironmentVariable\('
  'application(File|Dir)Path'
  # QFile with a name it converts; a fixed literal name (a resource, /proc)
  # is the program's own, and a QFile on a descriptor converts nothing.
  '\bQFile\s+\w+\((?!QStringLiteral\(")[^)]'
  'QFile::(exists|remove|rename|copy|link|resize|setPermissions|permissions|moveToTrash)\('
)

# The few places that may, each with its reason: "<file> <pattern>".
allowed=(
  # The one place.
  'src/platform/FileName.cpp *'
  # Its Windows form: a name is UTF-16 there, which Qt converts losslessly.
  'src/platform/FileNameWin.cpp QUrl::fromLocalFile'
  # Qt's file dialog lists and returns names as text, so a name that is not
  # UTF-8 cannot be picked in it; such a list opens from the command line
  # and from LastFile, which keep its bytes.
  'src/ui/common/QtDesktopDialogs.cpp QFileDialog'
  # The build-time generator of the version block: it reads the paths CMake
  # gives it, never a user's.
  'src/version/generator/main.cpp *'
)

is_allowed() { # file matched-text
  local entry file pattern
  for entry in "${allowed[@]}"; do
    file=${entry%% *}
    pattern=${entry#* }
    if [ "$file" = "$1" ] && { [ "$pattern" = '*' ] || [[ "$2" == *"$pattern"* ]]; }; then
      return 0
    fi
  done
  return 1
}

found=0
mapfile -d '' files < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
any=$(IFS='|'; echo "${patterns[*]}")
# Candidates in one pass; each is then looked at without its comment.
while IFS= read -r hit; do
  f=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  code=${text%%//*}
  for p in "${patterns[@]}"; do
    grep -qP -- "$p" <<<"$code" || continue
    if ! is_allowed "$f" "$code"; then
      echo "$f:$line: converts a file name outside platform/FileName: ${text#"${text%%[![:space:]]*}"}" >&2
      found=1
    fi
    break
  done
done < <(grep -nHP -- "$any" "${files[@]}" || true)
if [ "$found" -ne 0 ]; then
  echo "use the helpers of src/platform/FileName.h (fileNameToBytes, fileNameFromBytes, ...)" >&2
  exit 1
fi
echo "path conversions: ${#files[@]} files OK"
