#!/usr/bin/env python3
"""The help page in each language says what the English page says: the
same sections, paragraphs, lists, tables and links in the same order, as
many keys, in the language the page declares, with its own title.

    help-pages.py ENGLISH_PAGE TRANSLATED_PAGE...
"""
import html.parser
import sys

BLOCKS = {'h1', 'h2', 'h3', 'p', 'ul', 'ol', 'li', 'dl', 'dt', 'dd', 'table', 'tr', 'th', 'td', 'pre'}


class Outline(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.blocks, self.links, self.ids = [], [], []
        self.keys = 0
        self.language = None
        self.title = ''
        self._in_title = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag in BLOCKS:
            self.blocks.append(tag)
        if tag == 'kbd':
            self.keys += 1
        if tag == 'a' and 'href' in attrs:
            self.links.append(attrs['href'])
        if 'id' in attrs:
            self.ids.append(attrs['id'])
        if tag == 'html':
            self.language = attrs.get('lang')
        self._in_title = tag == 'title'

    def handle_endtag(self, tag):
        if tag == 'title':
            self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title += data


def outline(path):
    parser = Outline()
    with open(path, encoding='utf-8') as page:
        parser.feed(page.read())
    return parser


def main():
    english = outline(sys.argv[1])
    problems = []
    for path in sys.argv[2:]:
        # tavrolin.de.htm is German.
        language = path.rsplit('.', 2)[-2]
        page = outline(path)
        if page.language != language:
            problems.append(f'{path}: <html lang="{page.language}">, not "{language}"')
        if not page.title.strip() or page.title == english.title:
            problems.append(f'{path}: title "{page.title}" is not translated')
        if page.blocks != english.blocks:
            at = next((i for i, (a, b) in enumerate(zip(page.blocks, english.blocks)) if a != b),
                      min(len(page.blocks), len(english.blocks)))
            problems.append(f'{path}: its outline leaves the English one at block {at + 1} '
                            f'({page.blocks[at:at + 3]} where English has {english.blocks[at:at + 3]})')
        if page.keys != english.keys:
            problems.append(f'{path}: {page.keys} keys, the English page has {english.keys}')
        if page.links != english.links or page.ids != english.ids:
            problems.append(f'{path}: its links or anchors differ from the English page')
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
