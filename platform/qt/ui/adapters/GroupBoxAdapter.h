// A group box: a QGroupBox titled with the caption. A radio group is one too, with its items as
// radio buttons inside (RadioGroupAdapter.cpp).
#pragma once

#include <QGroupBox>

#include "platform/qt/ui/adapters/Adapter.h"

namespace qtui {

// A group box's title: its text with room on either side.
constexpr int kTitleSides = 16;

// The title sits on the frame's top line, as the design places the box's contents below a
// title of one line.
QGroupBox* NewGroupBox(QWidget* parent);

class GroupBoxAdapter : public Peer {
 public:
  using Peer::Peer;

 protected:
  void Apply(TProp p) override;
};

}  // namespace qtui
