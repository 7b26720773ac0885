#pragma once

#include <QByteArray>
#include <QList>

namespace tavrolin {

class ItemList;

// One change of an ItemList, as the undo history keeps it: what was done and
// what it takes to do it again or the other way round. A record holds the
// bytes of the one item it touches (both texts for a replacement, none for
// an item kept as it was), or of the run of items that one step put in or
// took out together, never the list, so keeping it costs the same however
// long the list is.
class ItemEdit
{
public:
    enum class Kind : quint8 { Insert, Remove, Replace, Move, Keep, InsertMany, RemoveMany };

    // `text` put in so that it stands at `index`.
    static ItemEdit insert(int index, QByteArray text);
    // Item `index`, whose text was `text`, taken out.
    static ItemEdit remove(int index, QByteArray text);
    // The text of item `index` changed from `before` to `after`.
    static ItemEdit replace(int index, QByteArray before, QByteArray after);
    // Item `index` confirmed as it was: a step of its own that changes no
    // byte, and so holds none, however long the item.
    static ItemEdit keep(int index);
    // Item `from` taken out and put in again so that it stands at `to`
    // (ItemList::Move).
    static ItemEdit move(int from, int to);
    // `texts` put in, in their order, so that the first stands at `index`
    // and the others follow it: one step however many they are.
    static ItemEdit insertMany(int index, QList<QByteArray> texts);
    // The items [index, index + texts.size()), whose texts were `texts`,
    // taken out in one step.
    static ItemEdit removeMany(int index, QList<QByteArray> texts);

    Kind kind() const { return m_kind; }
    // The item it touches, where it stood before (Move: `from`; a run of
    // items: its first).
    int index() const { return m_index; }
    // Where that item stands afterwards, or -1 when the edit took it out.
    int resultIndex() const;
    // The item's text: inserted, removed, or the new text of a replacement.
    const QByteArray &text() const { return m_text; }
    // The old text of a replacement.
    const QByteArray &previousText() const { return m_previous; }
    // The texts of a run of items, inserted or removed (InsertMany,
    // RemoveMany); none for the other kinds.
    const QList<QByteArray> &texts() const { return m_texts; }

    // Makes the change on `items`, which must be as the edit found them.
    // An index error raises EStringListError and changes nothing; so does
    // any error in the middle of a run of items (the items already put in
    // or taken out go back).
    void apply(ItemList &items) const;
    // The edit that takes the change back.
    ItemEdit inverted() const;

private:
    ItemEdit(Kind kind, int index, int to, QByteArray text, QByteArray previous,
        QList<QByteArray> texts = {});

    Kind m_kind;
    int m_index;
    int m_to; // Move only
    QByteArray m_text;
    QByteArray m_previous;
    QList<QByteArray> m_texts; // InsertMany and RemoveMany only
};

} // namespace tavrolin
