#pragma once

#include <QString>

#include <array>

// The thirteen text items are addressed by index 0..12; users know them by the circled
// numbers ① to ⑬, which the order table gives by index.
namespace itemnumbering {

inline constexpr int itemCount = 13;

// "②③④⑧⑨⑩⑪⑫⑤⑥⑦①⑬": the item number of index i is its character i.
QString orderTable();

// The item number of an index, such as "②" for index 0.
QString itemNumber(int index);

// Whether a text is a bare number mark (① to ⑳, spaces aside): what a new card's items
// hold until typed over, a place for text still to come.
bool isNumberMark(const QString& text);

// The index whose item number is n (1..13); the inputs stand in this order.
int indexOfNumber(int number);

// The indexes in item-number order: 11, 0, 1, 2, 8, 9, 10, 3, 4, 5, 6, 7, 12.
const std::array<int, itemCount>& indexesInNumberOrder();

} // namespace itemnumbering
