/*
 * Builds records of single list changes and plays them on an ItemList. The static makers fill the
 * fields their kind needs, apply() turns the kind into calls on the list, and inverted() makes the
 * opposite record from the same positions and texts. Nothing compares the stored texts with the
 * list, so edits have to be applied in the order they were made and undone in the reverse order.
 */
#include "document/ItemEdit.h"

#include "document/ItemList.h"
#include "platform/Errors.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tavrolin {
namespace {

// Puts `texts` in from `index` on. Whatever stops it halfway (memory) takes
// out again what it put in, so that the list is as it was.
void insertRun(ItemList &items, int index, const QList<QByteArray> &texts)
{
    if (index < 0 || index > items.Count())
        throw EStringListError::indexOutOfBounds(index);
    // Subtracted rather than added, so that the check itself cannot overflow; past it, the count
    // fits in an int.
    if (texts.size() > qsizetype(std::numeric_limits<int>::max() - items.Count()))
        throw EStringListError::indexOutOfBounds(index);
    const int count = int(texts.size());
    int done = 0;
    try {
        // `done` grows only after an Insert has returned, so on an exception it counts exactly the
        // items that are in.
        for (; done < count; ++done)
            items.Insert(index + done, texts[done]);
    } catch (...) {
        // The last first, so the others keep their indexes: with index 5 and two items in, 6 goes,
        // then 5.
        while (done > 0)
            items.Delete(index + --done);
        throw;
    }
}

// Takes out the `texts.size()` items from `index` on, the last first (the
// cheapest at the end of the list); halfway it puts back what it took.
void removeRun(ItemList &items, int index, const QList<QByteArray> &texts)
{
    const int count = int(texts.size());
    // A run longer than the list makes the right side negative and is refused too. The error names
    // the first index outside: 5 for four items from 3 in a list of 5.
    if (index < 0 || index > items.Count() - count)
        throw EStringListError::indexOutOfBounds(
            index < 0 ? index : std::max(index, items.Count()));
    int left = count;
    try {
        for (; left > 0; --left)
            items.Delete(index + left - 1);
    } catch (...) {
        // `left` still counts the item whose Delete failed, so texts[left] is the first one
        // missing. With index 2, three texts and `left` at 2, texts[2] goes back in at 4.
        for (; left < count; ++left)
            items.Insert(index + left, texts[left]);
        throw;
    }
}

} // namespace

ItemEdit::ItemEdit(
    Kind kind, int index, int to, QByteArray text, QByteArray previous, QList<QByteArray> texts)
    : m_kind(kind)
    , m_index(index)
    , m_to(to)
    , m_text(std::move(text))
    , m_previous(std::move(previous))
    , m_texts(std::move(texts))
{ }

ItemEdit ItemEdit::insert(int index, QByteArray text)
{
    return ItemEdit(Kind::Insert, index, index, std::move(text), QByteArray());
}

ItemEdit ItemEdit::remove(int index, QByteArray text)
{
    return ItemEdit(Kind::Remove, index, index, std::move(text), QByteArray());
}

ItemEdit ItemEdit::replace(int index, QByteArray before, QByteArray after)
{
    // The new text goes into m_text, which apply() sets; the old one is kept only for inverted().
    return ItemEdit(Kind::Replace, index, index, std::move(after), std::move(before));
}

ItemEdit ItemEdit::move(int from, int to)
{
    return ItemEdit(Kind::Move, from, to, QByteArray(), QByteArray());
}

ItemEdit ItemEdit::keep(int index)
{
    return ItemEdit(Kind::Keep, index, index, QByteArray(), QByteArray());
}

ItemEdit ItemEdit::insertMany(int index, QList<QByteArray> texts)
{
    return ItemEdit(Kind::InsertMany, index, index, QByteArray(), QByteArray(), std::move(texts));
}

ItemEdit ItemEdit::removeMany(int index, QList<QByteArray> texts)
{
    return ItemEdit(Kind::RemoveMany, index, index, QByteArray(), QByteArray(), std::move(texts));
}

int ItemEdit::resultIndex() const
{
    switch (m_kind) {
    case Kind::Remove:
    case Kind::RemoveMany:
        return -1;
    case Kind::Move:
        return m_to;
    case Kind::Insert:
    case Kind::Replace:
    case Kind::Keep:
    case Kind::InsertMany:
        break;
    }
    return m_index;
}

void ItemEdit::apply(ItemList &items) const
{
    switch (m_kind) {
    case Kind::Insert:
        items.Insert(m_index, m_text);
        break;
    case Kind::Remove:
        items.Delete(m_index);
        break;
    case Kind::Replace:
        items.Set(m_index, m_text);
        break;
    case Kind::Move:
        items.Move(m_index, m_to);
        break;
    case Kind::Keep:
        items.view(m_index); // the index error of the other kinds
        break;
    case Kind::InsertMany:
        insertRun(items, m_index, m_texts);
        break;
    case Kind::RemoveMany:
        removeRun(items, m_index, m_texts);
        break;
    }
}

ItemEdit ItemEdit::inverted() const
{
    switch (m_kind) {
    case Kind::Insert:
        return remove(m_index, m_text);
    case Kind::Remove:
        return insert(m_index, m_text);
    case Kind::Replace:
        return replace(m_index, m_text, m_previous);
    case Kind::Keep:
        return *this;
    case Kind::InsertMany:
        return removeMany(m_index, m_texts);
    case Kind::RemoveMany:
        return insertMany(m_index, m_texts);
    case Kind::Move:
        break;
    }
    // A move from 2 to 5 is undone by one from 5 to 2.
    return move(m_to, m_index);
}

} // namespace tavrolin
