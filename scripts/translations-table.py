#!/usr/bin/env python3
"""Writes docs/translations.md, the table of every text the program shows
with its German and Japanese, from translations/*.ts. With --check it only
compares and fails when the file is not what the .ts files give.

    scripts/translations-table.py [--check]
"""
import pathlib
import sys
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parent.parent
LANGUAGES = [('de', 'German'), ('ja', 'Japanese')]
DOC = ROOT / 'docs' / 'translations.md'

HEAD = """# Texts and their translations

Every text the program shows, by the context the program translates it in
(`translations/tavrolin_de.ts`, `translations/tavrolin_ja.ts` hold them;
`cmake --build <build> --target tavrolin_update_translations` brings them up to
date with the sources, and the test `translations_complete` fails while one is
missing or unfinished). Plural forms are separated by " / " (German: one, many).
The help text of `--help` is one entry (context CommandLine); it is in the .ts
files and not repeated here. Log messages stay English. The context QFontDialog
holds the captions of Qt's font dialog that the program translates itself.
This file is made by `scripts/translations-table.py`.

The desktop entry and the AppStream metadata carry their own translations
(`packaging/`).
"""


def messages(language):
    """{(context, source): translation} and the contexts in file order."""
    tree = ET.parse(ROOT / 'translations' / f'tavrolin_{language}.ts')
    found, order = {}, []
    for context in tree.getroot().iter('context'):
        name = context.findtext('name')
        order.append(name)
        for message in context.iter('message'):
            source = message.findtext('source') or ''
            translation = message.find('translation')
            forms = [form.text or '' for form in translation.iter('numerusform')]
            found[(name, source)] = ' / '.join(forms) if forms else (translation.text or '')
            found.setdefault(('', name), [])
            found[('', name)].append(source)
    return found, order


def cell(text):
    return text.replace('|', '\\|').replace('\n', ' ')


def table():
    tables = {language: messages(language) for language, _ in LANGUAGES}
    first, order = tables[LANGUAGES[0][0]]
    lines = [HEAD]
    for context in order:
        sources = [s for s in first[('', context)] if '\n' not in s]
        if not sources:
            continue
        lines.append(f'## {context}\n')
        lines.append('| English | ' + ' | '.join(name for _, name in LANGUAGES) + ' |')
        lines.append('|---' * (len(LANGUAGES) + 1) + '|')
        for source in sources:
            shown = [cell(tables[language][0].get((context, source), '')) for language, _ in LANGUAGES]
            lines.append(f'| {cell(source)} | ' + ' | '.join(shown) + ' |')
        lines.append('')
    return '\n'.join(lines)


def main():
    text = table()
    if sys.argv[1:] == ['--check']:
        if DOC.read_text(encoding='utf-8') != text:
            print(f'{DOC} is not up to date: run scripts/translations-table.py')
            return 1
        return 0
    DOC.write_text(text, encoding='utf-8')
    return 0


if __name__ == '__main__':
    sys.exit(main())
