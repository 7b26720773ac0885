#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringView>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

namespace tavrolin {

class ItemListModel;

// Finds the items that contain a text as the user types it, for the list's
// filter field.
//
// An item matches when its text as the list shows it (decodeItemText) contains
// the filter text, compared without regard to case and with accents as typed:
//   - Both texts are compared in foldedText form: full Unicode case folding,
//     then composed (NFC), so that a letter stored as a base and a combining
//     accent is the same as the precomposed one.
//   - Full folding turns "ß" and "ẞ" into "ss", the ligature "ﬁ" into "fi",
//     "ſ" into "s", both sigmas "Σ" and "ς" into "σ", and "İ" into "i" with a
//     combining dot above. So "ss", "SS" and "ß" find each other ("STRASSE"
//     finds "Straße"), a lone "s" finds "ß" too, "σ" finds "ς", and "i" does
//     not find "İ" (its dot is an accent, as below), nor "ı" (dotless).
//   - Accents as typed: a match that a combining mark follows in the item is
//     none, since the mark belongs to its last letter. "e" does not find "é"
//     (precomposed or not), "é" does not find "e", "É" finds "é". Variation
//     selectors are not accents: "❤" finds "❤️".
// The empty text matches every item (no filter); an empty item matches only
// the empty text.
//
// setText() hands the search to a worker thread, over a snapshot of the
// items (a long list is cut into parts that helper threads search at the
// same time, on all cores but one); the result arrives as resultReady() on
// the filter's thread. That thread never waits for the worker: each call
// costs the same however long the list is. A search still running for an
// older text is stopped; when the new text only narrows the one before (a
// letter typed at the end) and that search finished on the items as they
// still are, only the items it found are searched again.
//
// The window hands each result to ItemListModel::setShownRows with
// matcher(). A reset of the items (another file) ends the model's filter
// (ItemListModel::filterEnded) but not this one's text, and a search under
// way goes on over the new items: the window then clears its field and sets
// the empty text, or sets its text again to filter the new items.
class ItemFilter : public QObject
{
    Q_OBJECT

public:
    // The matching of one filter text, prepared once. Safe to use on any
    // thread.
    class Matcher
    {
    public:
        // The empty text: matches everything.
        Matcher() = default;
        explicit Matcher(QStringView text);

        bool isEmpty() const { return m_folded.isEmpty(); }
        bool matches(QByteArrayView item) const;
        // Whether every item that this matches is matched by `wider` too, so
        // that a search for this text may look at `wider`'s result only.
        bool narrows(const Matcher &wider) const;

    private:
        bool findIn(QStringView folded) const;
        bool findAscii(QByteArrayView item, bool ascii) const;

        QString m_folded;
        // m_folded in bytes when every character of it is ASCII: the
        // byte-wise search of items that are ASCII, or UTF-8 that nothing
        // else could match in.
        QByteArray m_ascii;
        bool m_isAscii = false;
    };

    // `text` as the filter compares it (see above).
    static QString foldedText(QStringView text);

    // Filters the items of `model`, whose change count tells a result worked
    // out over a snapshot that the items have changed since (it is then
    // worked out again, never delivered). The model must outlive the filter.
    explicit ItemFilter(const ItemListModel &model, QObject *parent = nullptr);
    // Stops a running search and waits for it to end.
    ~ItemFilter() override;

    QString text() const { return m_text; }
    // Starts the search for `text`. resultReady follows for this text unless
    // another setText comes first.
    void setText(const QString &text);
    // Whether `item` matches the current text.
    bool matches(QByteArrayView item) const { return m_matcher->matches(item); }
    // The same as a function, for ItemListModel::setShownRows: it keeps
    // matching the text it was taken for when the text changes afterwards.
    std::function<bool(QByteArrayView)> matcher() const;

    // Whether a result for the current text is still to come.
    bool isSearching() const { return m_waiting; }
    // How many items the last search that ended looked at: every item, or
    // the result of the search it narrowed. For tests and the benchmark.
    qsizetype itemsSearched() const { return m_itemsSearched; }

signals:
    // The indexes of the items that match `text`, ascending; nullptr for the
    // empty text (every item). Never for a text other than the current one,
    // nor for items other than the list's current ones.
    void resultReady(const QString &text, std::shared_ptr<const std::vector<int>> rows);

private:
    using Rows = std::shared_ptr<const std::vector<int>>;

    void stopSearch();
    void startSearch();
    void finish(quint64 generation, quint64 changes, const Rows &rows, qsizetype searched);

    const ItemListModel &m_model;
    QString m_text;
    std::shared_ptr<const Matcher> m_matcher;
    // Counts the searches started: a result of another one is outdated.
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<bool>> m_stop;
    bool m_waiting = false;
    qsizetype m_itemsSearched = 0;

    // The last result delivered, and the model's change count it is for.
    std::shared_ptr<const Matcher> m_doneMatcher;
    Rows m_doneRows;
    quint64 m_doneChanges = 0;

    // The worker runs one search at a time; on a long list the helpers
    // search parts of it beside the worker (m_parts in all).
    std::unique_ptr<QThreadPool> m_helpers;
    std::unique_ptr<QThreadPool> m_worker;
    int m_parts = 1;
};

} // namespace tavrolin
