#!/usr/bin/env bash
# The translations are complete: lupdate run over the program's sources on a
# copy of each .ts finds no text the file lacks, and the file leaves no entry
# unfinished, empty, or without a placeholder of its English.
#   complete.sh LUPDATE SOURCES_LIST SOURCE_FOLDER TS_FILE...
set -euo pipefail
lupdate=$1 sources=$2 folder=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for ts in "$@"; do
  copy=$scratch/$(basename "$ts")
  cp "$ts" "$copy"
  mapfile -t files <"$sources"
  "$lupdate" -silent -I "$folder/src" -locations none -no-obsolete "${files[@]}" -ts "$copy" >/dev/null
  python3 - "$ts" "$copy" <<'PY' || status=1
import re, sys, xml.etree.ElementTree as ET
name, copy = sys.argv[1], sys.argv[2]
problems = []
for context in ET.parse(copy).getroot().iter('context'):
    where = context.findtext('name')
    for message in context.iter('message'):
        source = message.findtext('source') or ''
        translation = message.find('translation')
        kind = translation.get('type', '')
        forms = [f.text or '' for f in translation.iter('numerusform')] \
            if message.get('numerus') == 'yes' else [translation.text or '']
        if kind in ('unfinished', 'vanished', 'obsolete'):
            problems.append('%s "%s": %s' % (where, source, kind or 'missing'))
        elif any(not form.strip() for form in forms):
            problems.append('%s "%s": empty' % (where, source))
        else:
            wanted = set(re.findall(r'%\d', source))
            for form in forms:
                if set(re.findall(r'%\d', form)) != wanted:
                    problems.append('%s "%s": placeholders %s in "%s"'
                                    % (where, source, sorted(wanted), form))
for problem in problems:
    print('%s: %s' % (name, problem))
sys.exit(1 if problems else 0)
PY
done
exit $status
