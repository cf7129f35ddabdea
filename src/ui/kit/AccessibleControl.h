#pragma once

#include <QAccessible>

class QWidget;

namespace vr {

// What assistive technology learns of the controls the kit paints itself. Qt names a
// push button, a field or a label from its text; a painted control has none, so it
// gets a role here and a name through setAccessibleName (in the interface language,
// renamed with it), or, for a button, from its text.
namespace AccessibleControl {

// Gives a painted control a role. A button among them can be pressed by assistive
// technology; a radio button or check box reports itself checkable, a list item or
// page tab selectable.
void setRole(QWidget *control, QAccessible::Role role);

// Whether the control is the chosen one of its group: checked for a radio button or
// check box, checked for a button (which makes it a toggle button), selected for the
// other roles. Readable as the "selected" property (also
// for style and tests); a change is announced to assistive technology.
void setChosen(QWidget *control, bool chosen);
bool isChosen(const QWidget *control);

// Sets the accessible name and announces it when it changed.
void setName(QWidget *control, const QString &name);

// Names the control by a localisation key (mark literals with VR_KEY), in the
// interface language, renamed when the language changes.
void setNameKey(QWidget *control, const QString &key);

// Makes the application's windows, as assistive technology lists them, include the
// popups while they are open (popovers, the tray panel, menus): Qt leaves every popup
// out, so a screen reader browsing the application never finds their controls.
// Installing again changes nothing.
void listOpenPopups();

} // namespace AccessibleControl

} // namespace vr
