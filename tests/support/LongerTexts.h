#pragma once

#include <QString>
#include <QTranslator>

namespace tavrolin::test {

// A translation whose every text is about twice as long as the English
// one ("&Cancel" reads "&Cancel Cancel"), with the placeholders kept: what
// a German or Finnish translation does to a dialog, for any text.
class LongerTexts : public QTranslator
{
public:
    bool isEmpty() const override { return false; }

    QString translate(
        const char *, const char *source, const char * = nullptr, int = -1) const override
    {
        const QString text = QString::fromUtf8(source);
        return text + u' ' + QString(text).remove(u'&');
    }
};

} // namespace tavrolin::test
