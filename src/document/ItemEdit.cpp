/*
 * Turns list changes into values that can be replayed or reversed. The named constructors decide
 * which fields a kind uses, apply() carries the change out through ItemList, and inverted() builds
 * the opposite edit from the stored fields alone, without looking at a list.
 */
#include "document/ItemEdit.h"

#include "document/ItemList.h"

#include <utility>

namespace tavrolin {

ItemEdit::ItemEdit(Kind kind, int index, int to, QByteArray text, QByteArray previous)
    : m_kind(kind)
    , m_index(index)
    , m_to(to)
    , m_text(std::move(text))
    , m_previous(std::move(previous))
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

int ItemEdit::resultIndex() const
{
    switch (m_kind) {
    case Kind::Remove:
        return -1;
    case Kind::Move:
        return m_to;
    case Kind::Insert:
    case Kind::Replace:
    case Kind::Keep:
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
        // Deletes by index alone: m_text is not compared with the item, but inverted() needs it to
        // put the text back.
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
        // The old and new texts trade places, so inverting twice gives the first edit again.
        return replace(m_index, m_text, m_previous);
    case Kind::Keep:
        return *this;
    case Kind::Move:
        break;
    }
    // After move(2, 5) the item stands at 5, so move(5, 2) takes it back to where it was.
    return move(m_to, m_index);
}

} // namespace tavrolin
