// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace velmora {

class RecordBinding;

// The binding's strip: first / previous, the caption "GPA Records",
// next / last. Each press writes back before it moves.
class RecordBar : public QWidget
{
    Q_OBJECT
public:
    explicit RecordBar(RecordBinding *binding, QWidget *parent = nullptr);
};

} // namespace velmora
