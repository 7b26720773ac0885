#!/usr/bin/env bash
# Fails when a catch block in src/ swallows an error without a trace: every
# catch outside the error boundary either passes the error on (its last
# statement throws) or writes what failed through a logging category
# (qCWarning or qCCritical, platform/Logging.h). HACKING.md ("Errors") says
# which catches are allowed at all.
# usage: swallowed_errors.sh <source root>
set -euo pipefail
cd "$1"

# The few files that may catch without logging, each with its reason.
allowed=(
  # The error boundary: it shows the error in the standard error display.
  'src/ui/common/Guarded.h'
  # The build-time generator of the version block: a tool's main, which
  # prints its error to standard error itself and fails the build.
  'src/version/generator/main.cpp'
)

mapfile -d '' files < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
checked=()
for f in "${files[@]}"; do
  skip=0
  for a in "${allowed[@]}"; do
    [ "$f" = "$a" ] && skip=1
  done
  [ "$skip" -eq 0 ] && checked+=("$f")
done

# Comments, strings and character literals are blanked first (line ends
# kept), so that a brace or a word in them counts for nothing.
perl -0777 -e '
  my $found = 0;
  for my $file (@ARGV) {
    open(my $in, "<", $file) or die "$file: $!\n";
    local $/;
    my $text = <$in>;
    close $in;
    my $blank = sub { my $s = shift; $s =~ s/[^\n]/ /g; $s };
    $text =~ s{
        (//[^\n]*)
      | (/\*.*?\*/)
      | (R"([^(\s]*)\(.*?\)\4")
      | ("(?:[^"\\\n]|\\.)*")
      | (\x27(?:[^\x27\\\n]|\\.)*\x27)
    }{ $blank->($&) }gsex;
    while ($text =~ /\bcatch\s*\(/g) {
      my $at = $-[0];
      my $pos = pos($text);
      # The handler: past the parenthesis to its block.
      my $depth = 1;
      while ($depth > 0 && $pos < length $text) {
        my $c = substr($text, $pos++, 1);
        $depth++ if $c eq "(";
        $depth-- if $c eq ")";
      }
      $pos++ while $pos < length $text && substr($text, $pos, 1) =~ /\s/;
      next unless substr($text, $pos, 1) eq "{";
      my $start = ++$pos;
      $depth = 1;
      while ($depth > 0 && $pos < length $text) {
        my $c = substr($text, $pos++, 1);
        $depth++ if $c eq "{";
        $depth-- if $c eq "}";
      }
      my $block = substr($text, $start, $pos - 1 - $start);
      next if $block =~ /\bqC(?:Warning|Critical)\s*\(/;
      # Passes the error on: its last statement is a throw.
      next if $block =~ /(?:\A|[;{}])\s*throw\b[^;]*;\s*\z/;
      my $line = 1 + (substr($text, 0, $at) =~ tr/\n//);
      print STDERR "$file:$line: a catch swallows the error without qCWarning or qCCritical\n";
      $found = 1;
    }
  }
  exit $found;
' "${checked[@]}" || {
  echo "log what failed, on which file and what the program does instead (HACKING.md, Errors)" >&2
  exit 1
}
echo "swallowed errors: ${#checked[@]} files OK"
