#pragma once

#include <QVariant>
#include <QVariantList>

// A stack of numbers or texts; the merge keeps the local numbers of patrol loggers that
// found no partner on it.
class VariStack
{
public:
    void push(const QVariant &value) { m_items.append(value); }
    // The top item, or the empty string on an empty stack.
    QVariant pop();
    void clean() { m_items.clear(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    bool isMatch(const QVariant &value) const;
    int count() const { return int(m_items.size()); }

private:
    QVariantList m_items;
};
