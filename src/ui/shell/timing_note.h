#pragma once
// The status strip's word on timing: "timing: real-time (direct)", "timing: real-time
// (rtkit)" or "timing: ordinary priority: frames may be late under load", with the
// reason as its tooltip. It follows the frame stream's grant, which the stream's thread
// learns on its own a moment after start.
class QLabel;
class QWidget;

namespace orvane {

QLabel* make_timing_note(QWidget* parent);

}  // namespace orvane
