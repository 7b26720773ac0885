#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <memory>

namespace tavrolin {

struct ItemStorage;

// Told about every change of an ItemList, so that a model can forward
// per-row notifications to a view. Each begin call is followed by its end
// call once the list has changed.
class ItemListObserver
{
public:
    virtual ~ItemListObserver() = default;
    virtual void beginInsert(int first, int last) = 0;
    virtual void endInsert() = 0;
    virtual void beginRemove(int first, int last) = 0;
    virtual void endRemove() = 0;
    // The item at `from` is about to move so that it stands at index `to`
    // of the result (Move semantics below).
    virtual void beginMove(int from, int to) = 0;
    virtual void endMove() = 0;
    virtual void changed(int index) = 0;
    virtual void beginReset() = 0;
    virtual void endReset() = 0;
};

// The document: an ordered list of item texts, each any sequence of bytes
// (8-bit text in the locale's encoding, never transcoded). Unsorted;
// duplicates are kept. This is the one store of the items: the list
// control shows it through a model.
//
// Index errors raise EStringListError "List index out of bounds (%d)" and
// leave the list unchanged.
class ItemList
{
public:
    ItemList();
    ~ItemList();
    ItemList(const ItemList &) = delete;
    ItemList &operator=(const ItemList &) = delete;

    int Count() const;
    // The text of item i (0 <= i < Count).
    QByteArray Get(int i) const;
    // The same bytes without a copy; valid until the list next changes.
    QByteArrayView view(int i) const;

    // Appends s as the last item.
    void Add(QByteArrayView s);
    // Inserts s so that it stands at index i (0 <= i <= Count).
    void Insert(int i, QByteArrayView s);
    // Replaces the text of item i.
    void Set(int i, QByteArrayView s);
    // Removes item i; the items after it move up by one.
    void Delete(int i);
    // Nothing when from == to; otherwise takes item `from` out and inserts
    // it again so that it stands at index `to` of the result.
    void Move(int from, int to);
    void Clear();

    // Writes every item followed by CR LF, replacing the file safely.
    void SaveToFile(const QString &path) const;
    // Writes the same contents to a new file "<folder>/<prefix>XXXXXX" of
    // the program's own (writeNewFile) and returns its path.
    QString SaveToNewFile(const QString &folder, const QByteArray &prefix) const;
    // Replaces the contents by the lines of the file; the list changes
    // only after the file was read.
    void LoadFromFile(const QString &path);

    // The lines of a file, read and split but in no list yet: LoadFromFile
    // in two steps, so that the reading can run away from the list's
    // thread and its result be put in place, or dropped, later.
    class Loaded
    {
    public:
        Loaded();
        ~Loaded();
        Loaded(Loaded &&) noexcept;
        Loaded &operator=(Loaded &&) noexcept;

        int count() const;

    private:
        friend class ItemList;
        std::unique_ptr<ItemStorage> d;
    };
    // Reads and splits the file as LoadFromFile does, with its errors. Uses
    // no list: safe on any thread. When `stop` is given and becomes true,
    // the read ends early with the same error as an unreadable file.
    static Loaded readFile(const QString &path, const std::atomic<bool> *stop = nullptr);
    // Replaces the contents by what `loaded` holds; `loaded` is left empty.
    void replaceWith(Loaded &&loaded);

    void setObserver(ItemListObserver *observer);

    // The items as they are at the moment it is taken, untouched by later
    // changes of the list: it shares the list's memory instead of copying
    // it (a part the list changes later is copied then, one chunk of items
    // at a time). A snapshot only reads, and may be read on any thread.
    class Snapshot
    {
    public:
        Snapshot();
        ~Snapshot();
        Snapshot(const Snapshot &);
        Snapshot &operator=(const Snapshot &);

        int count() const;
        // Writes the texts of items [first, first + n) to out[0..n); they
        // stay valid as long as the snapshot or a copy of it lives.
        void texts(int first, int n, QByteArrayView *out) const;

    private:
        friend class ItemList;
        std::shared_ptr<const ItemStorage> d;
    };
    Snapshot snapshot() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tavrolin
