// The main window's look: its two layouts, the zoom of the large one, the colour scheme, the
// window's outer size with the frame a window manager draws, and how it fits its screen.
#include "U_Main.h"

#include "app/ControlFonts.h"
#include "app/SpokenMessages.h"
#include "gui/Appearance.h"
#include "gui/Application.h"
#include "gui/WindowFit.h"
#include "gui/WindowScreen.h"
#include "settings/NumberSetting.h"
#include "settings/Settings.h"

#include <QScreen>
#include <array>
#include <stdexcept>
#include <utility>

namespace tarvesk {

using layout::kBigEditFont;
using layout::TLayout;
using layout::TMainControl;

namespace {

// Maps each table entry to its widget. The switch covers every enumerator, so the throw is reached
// only by a value outside the enum. The widgets must already exist, as BuildControls makes them.
QWidget& Control(TfrmWort& form, TMainControl control) {
    switch (control) {
    case TMainControl::lblEng:
        return *form.lblEng;
    case TMainControl::edtEng:
        return *form.edtEng;
    case TMainControl::Label1:
        return *form.Label1;
    case TMainControl::mmoEng:
        return *form.mmoEng;
    case TMainControl::lblDeu:
        return *form.lblDeu;
    case TMainControl::edtDeu:
        return *form.edtDeu;
    case TMainControl::Label2:
        return *form.Label2;
    case TMainControl::mmoDeu:
        return *form.mmoDeu;
    case TMainControl::Label3:
        return *form.Label3;
    case TMainControl::Label4:
        return *form.Label4;
    case TMainControl::Edit1:
        return *form.Edit1;
    case TMainControl::edtV1:
        return *form.edtV1;
    case TMainControl::edtV2:
        return *form.edtV2;
    case TMainControl::edtV3:
        return *form.edtV3;
    case TMainControl::edtV4:
        return *form.edtV4;
    }
    throw std::out_of_range("no such control of the main window");
}

} // namespace

// The frame may not be known until after the base handling. Any pending outer size is applied
// first, so FormResize fits the controls to the final size.
void TfrmWort::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ApplyOuterSizeWithFrame();
    Guarded(env_.Dialogs(), [this] { FormResize(); });
}

// Framing a mapped window moves it into the frame.
void TfrmWort::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    ApplyOuterSizeWithFrame();
}

// A null margin means no frame is known yet, and then outer size and widget size are the same.
QMargins TfrmWort::Frame() const {
    return DrawnFrame(*this);
}

int TfrmWort::OuterWidth() const {
    const QMargins frame = Frame();
    return width() + frame.left() + frame.right();
}

int TfrmWort::OuterHeight() const {
    const QMargins frame = Frame();
    return height() + frame.top() + frame.bottom();
}

// When no frame is known yet, the requested size is kept in outerWithoutFrame_, so it can be
// applied again with the frame subtracted. For example, 650 now and a 4-pixel frame later on each
// side gives 642.
void TfrmWort::SetOuterWidth(int Width) {
    const QMargins frame = Frame();
    resize(Width - frame.left() - frame.right(), height());
    if (frame.isNull())
        outerWithoutFrame_ = size();
}

void TfrmWort::SetOuterHeight(int Height) {
    const QMargins frame = Frame();
    resize(width(), Height - frame.top() - frame.bottom());
    if (frame.isNull())
        outerWithoutFrame_ = size();
}

void TfrmWort::ApplyOuterSizeWithFrame() {
    // Nothing happens until there is a pending size and a known frame. exchange clears the pending
    // size before the calls below, which now see a frame and so store nothing. A resize event they
    // raise finds nothing pending.
    if (!outerWithoutFrame_ || Frame().isNull())
        return;
    const QSize outer = *std::exchange(outerWithoutFrame_, std::nullopt);
    SetOuterWidth(outer.width());
    SetOuterHeight(outer.height());
    // With the frame counted the window may reach past the screen's edge.
    FitToScreen();
}

// designed_ is both the input and the output here: each control's designed rectangle is refitted
// to the outer size. Only ShowArranged turns it into what the widgets show.
void TfrmWort::FormResize() {
    const QSize window(OuterWidth(), OuterHeight());
    const TLayout mode = BigSizeActive_ ? TLayout::Large : TLayout::Small;
    for (const layout::TLayoutRow& row : layout::kLayoutTable) {
        QRect& designed = layout::At(designed_, row.control);
        // Zoom_ is passed in the small layout too, where BottomOffsets ignores it.
        designed = layout::Fitted(row.control, mode, designed, window, Zoom_);
    }
    ShowArranged();
}

void TfrmWort::KeepDesignedGeometry() {
    for (const layout::TLayoutRow& row : layout::kLayoutTable)
        layout::At(designed_, row.control) = Control(*this, row.control).geometry();
}

// This is the current value the switch works from. It has the designed position, with the size a
// label now has and the height a line edit now has. Memos keep their designed size.
QRect TfrmWort::SizedByFont(TMainControl control) {
    const QWidget& widget = Control(*this, control);
    QRect rect = layout::At(designed_, control);
    if (qobject_cast<const QLabel*>(&widget))
        rect.setSize(widget.size());
    else if (qobject_cast<const QLineEdit*>(&widget))
        rect.setHeight(widget.height());
    return rect;
}

QSize TfrmWort::ClientSize() const {
    // As the main window's layout gives the menu bar its height.
    int bar = MainMenu1->heightForWidth(width());
    if (bar < 0)
        bar = MainMenu1->sizeHint().height();
    return {width(), height() - bar};
}

void TfrmWort::ShowArranged() {
    const TLayout mode = BigSizeActive_ ? TLayout::Large : TLayout::Small;
    // Arranged reads designed_ and returns a separate geometry, so what is shown never feeds back
    // into designed_.
    const layout::TGeometry shown = layout::Arranged(designed_, mode, Zoom_, flow_, ClientSize());
    for (const layout::TLayoutRow& row : layout::kLayoutTable)
        Control(*this, row.control).setGeometry(layout::At(shown, row.control));
}

void TfrmWort::FitSize(TLayout layout) {
    const QScreen* screen = ScreenOf(*this);
    // Without a screen, nothing can be measured, so the wanted size is set as it is and the window
    // is not placed.
    if (!screen) {
        SetOuterWidth(wanted_.width());
        SetOuterHeight(wanted_.height());
        return;
    }
    const QRect area = screen->availableGeometry();
    flow_ = layout::FlowFor(layout, Zoom_, area.size());
    // flow_ is worked out before FormResize runs, because ShowArranged uses it.
    const QSize size = fit::FitWindow(std::array{wanted_}, area.size()).size;
    SetOuterWidth(size.width());
    SetOuterHeight(size.height());
    PlaceWithin(*this, size, area);
}

void TfrmWort::FitToScreen() {
    FitSize(BigSizeActive_ ? TLayout::Large : TLayout::Small);
    FormResize();
}

// The switch goes in order: look, then each control's font, then its placement, then the window's
// size. The flag changes only after FitSize, which takes the layout as an argument. FormResize
// runs last and reads the new flag.
void TfrmWort::ToggleBigSize() {
    const TLayout from = BigSizeActive_ ? TLayout::Large : TLayout::Small;
    const TLayout to = BigSizeActive_ ? TLayout::Small : TLayout::Large;
    Say(SpeechVoice, to == TLayout::Small ? TMessage::SmallerSize : TMessage::BiggerSize);
    // The controls show Zoom_ only in the large layout. Leaving the small one, they are at 100%.
    const int fromZoom = layout::ZoomIn(from, Zoom_);
    // Menus, boxes and the other windows follow the layout, also when the flag cannot be stored.
    // First, since a change of the colour scheme's style sheet would put back the fonts that
    // the controls had before.
    ApplyLook(LookOf(to == TLayout::Large));
    for (const layout::TLayoutRow& row : layout::kLayoutTable) {
        QWidget& control = Control(*this, row.control);
        // The font must be set before SizedByFont, so labels and edit fields report the size the
        // new font gives them.
        SetControlFont(control, layout::FontOf(row, to, Zoom_));
        QRect& designed = layout::At(designed_, row.control);
        designed = layoutSwitch_.Place(row, to, SizedByFont(row.control), fromZoom, Zoom_);
        control.setGeometry(designed);
    }
    wanted_ = layout::WindowSize(to, Zoom_);
    FitSize(to);
    BigSizeActive_ = !BigSizeActive_;
    // The start-up's switch only writes back what is stored.
    if (restoringLayout_ ? !env_.ReadOnly() : env_.MayStore())
        settings::SaveBigSize(env_.Files(), BigSizeActive_);
    FormResize();
}

TLook TfrmWort::Look() const {
    return LookOf(BigSizeActive_);
}

// The small look has 10 points and a scale of 10 / 18, about 0.56. The large look at 150% has
// Zoomed(18, 150) = 27 points and a scale of 1.5.
TLook TfrmWort::LookOf(bool large) const {
    if (!large)
        return {layout::kSmallEditFont, double(layout::kSmallEditFont) / kBigEditFont, Scheme_};
    return {layout::Zoomed(kBigEditFont, Zoom_), Zoom_ / 100.0, Scheme_};
}

void TfrmWort::ApplyZoom(int Zoom) {
    // The old zoom is kept, because Rezoom needs the zoom the controls are shown at now.
    const int fromZoom = std::exchange(Zoom_, Zoom);
    ApplyLook(Look());
    for (const layout::TLayoutRow& row : layout::kLayoutTable) {
        QWidget& control = Control(*this, row.control);
        SetControlFont(control, layout::FontOf(row, TLayout::Large, Zoom_));
        QRect& designed = layout::At(designed_, row.control);
        // Rezoom reads only the large layout's values. Both callers shown call ApplyZoom only when
        // the large layout is active.
        designed = layoutSwitch_.Rezoom(row, SizedByFont(row.control), fromZoom, Zoom_);
        control.setGeometry(designed);
    }
    wanted_ = layout::WindowSize(TLayout::Large, Zoom_);
    FitSize(TLayout::Large);
}

void TfrmWort::SetZoom(int Zoom) {
    if (!BigSizeActive_) {
        Say(SpeechVoice, TMessage::ZoomOnlyLarge);
        return;
    }
    // For example, 140 becomes 100 + 40 / 25 * 25 = 125, and 250 becomes 200.
    const int zoom = layout::ValidZoom(Zoom);
    Say(SpeechVoice, TMessage::Zoom, zoom);
    // An unchanged zoom is still announced and stored, but the controls are not placed again.
    if (zoom != Zoom_)
        ApplyZoom(zoom);
    if (env_.MayStore())
        settings::SaveZoom(env_.Files(), zoom);
    FormResize();
}

void TfrmWort::ToggleContrast() {
    Scheme_ = Scheme_ == TScheme::Normal ? TScheme::HighContrast : TScheme::Normal;
    Say(SpeechVoice,
        Scheme_ == TScheme::HighContrast ? TMessage::ContrastOn : TMessage::ContrastOff);
    ApplyLook(Look());
    if (env_.MayStore())
        settings::SaveHighContrast(env_.Files(), Scheme_ == TScheme::HighContrast);
}

// The scheme and the zoom, keys that older settings files lack: without them the program looks
// as it always did, unless the desktop asks for high contrast.
void TfrmWort::ReadLookSettings(const settings::TStartupSettings& stored) {
    // A bad value is no reason to stop the start: the report says what is wrong and what
    // stands instead.
    QStringList problems;
    const QString file = env_.Files().SettingsFile();
    const std::optional<bool> high = settings::StartupHighContrast(stored, file, problems);
    // When the stored setting gives no value, the desktop's wish for high contrast decides.
    Scheme_ = high.value_or(DesktopAsksForHighContrast()) ? TScheme::HighContrast : TScheme::Normal;
    const int zoom =
        layout::ValidZoom(settings::StartupNumber(stored, settings::TKey::Zoom, 0, file, problems));
    // In the small layout no control shows the zoom, so the value is only stored in Zoom_.
    // ApplyZoom also sets Zoom_, so the next line changes nothing in that case.
    if (BigSizeActive_ && zoom != Zoom_)
        ApplyZoom(zoom);
    Zoom_ = zoom;
    // This comes after the zoom, so the look's font size and scale use the zoom that was read.
    ApplyLook(Look());
    // Every problem found is reported together in one message, one per line.
    if (!problems.isEmpty())
        env_.Dialogs().ReportError(problems.join(u'\n'));
}

} // namespace tarvesk
