// The main window: three input rows with their lookups, two layouts, and the keyboard and menu
// commands. Its controls are built in MainControls.cpp, its look (layouts, zoom, scheme, outer
// size) is MainLook.cpp, its start-up and shutdown MainStartup.cpp; the keys of the lookup fields
// go through TFieldKeyRouter and the answers through TAnswers.
//
// Geometry: a control's left and top are client positions, measured in the area below the menu
// bar. The window's outer size is the size of the top-level widget, the menu bar included; the
// frame a window manager draws around it is not counted: it is not known before the window is
// mapped (the offscreen platform reports 2 pixels a side once shown, also not counted).
#pragma once

#include "app/Answers.h"
#include "app/CaptionLabel.h"
#include "app/Layout.h"
#include "app/Memo.h"
#include "app/Reflow.h"
#include "dictionary/TSQLAbfragen.h"
#include "gui/Accessibility.h"
#include "gui/Appearance.h"
#include "gui/Environment.h"
#include "gui/Keys.h"
#include "lookup/History.h"
#include "lookup/Lookup.h"
#include "lookup/OutsideRequest.h"
#include "speech/Speech.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>

namespace tarvesk {

class TFieldKeyRouter;
class TFieldLength;

namespace settings {
struct TStartupSettings;
}

class TfrmWort final : public QMainWindow {
    Q_OBJECT
public:
    // The environment must outlive the window.
    explicit TfrmWort(const TEnvironment& Environment, QWidget* parent = nullptr);
    ~TfrmWort() override;

    // The English row.
    TCaptionLabel* lblEng;
    QLineEdit* edtEng;
    QLabel* Label1;
    TMemo* mmoEng;
    // The German row.
    TCaptionLabel* lblDeu;
    QLineEdit* edtDeu;
    QLabel* Label2;
    TMemo* mmoDeu;
    // The verb row.
    TCaptionLabel* Label3;
    QLineEdit* Edit1;
    QLineEdit* edtV1;
    QLineEdit* edtV2;
    QLineEdit* edtV3;
    QLabel* Label4;
    QLineEdit* edtV4;

    // Says each settled answer to the screen reader.
    TAnnouncement* Announcement;
    // What each row answers, said once the user pauses.
    TAnswers* Answers = nullptr;

    QMenuBar* MainMenu1;
    QAction* itmShort;
    QAction* itmSet;
    QAction* itmInfo;
    QAction* itmblind1;
    QAction* itmblind2;

    // The dictionary; empty when none could be opened.
    std::unique_ptr<TSQLAbfrage> Abfrage;
    // The voice; empty until it is created.
    TSpeechVoice SpeechVoice;

    // True while the large-print layout is in force; true as the program starts, whatever is
    // stored, since the window is made once per run.
    bool BigSizeActive() const { return BigSizeActive_; }

    // The start-up: the data files, the settings, the dictionary, the window's geometry and the
    // voice. A missing file or a failed connection is told to the user and stops it; any other
    // error leaves it for the caller's standard error report.
    void FormCreate();
    // The shutdown: releases the dictionary and stores the window's size and position.
    void FormDestroy();

    // Switches between the large-print and the small layout and stores the choice.
    void ToggleBigSize();
    // The large-print layout's zoom in percent (100 to 200); kept while the small layout is in
    // force, which has none.
    int Zoom() const { return Zoom_; }
    // Zooms the large-print layout, fonts and geometry together, and stores the zoom; in the
    // small layout it only says that there is no zoom there.
    void SetZoom(int Zoom);
    // The colour scheme of every window of the program.
    TScheme Scheme() const { return Scheme_; }
    // Switches between the normal and the high-contrast scheme and stores the choice.
    void ToggleContrast();
    // Fits the memos and the lower two rows to the window's outer size.
    void FormResize();
    // Fits the window to the screen it is on: the outer size last chosen for it (its layout's,
    // its zoom's, the stored one), no larger than the screen's usable area and wholly on it; the
    // rows reflowed where the designed window at the zoom does not fit the screen.
    void FitToScreen();

    // Sees each key pressed in the window before the focused control; consumes none.
    void FormKeyDown(std::uint16_t Key, TShiftState Shift);
    void itmShortClick();
    void itmSetClick();
    void itmInfoClick();
    void itmblind1Click();
    void itmblind2Click();
    void mmoEngEnter(QObject* Sender);
    void edtEngKeyUp(std::uint16_t Key, TShiftState Shift);
    void edtDeuKeyUp(std::uint16_t Key, TShiftState Shift);
    void edtV1KeyUp(std::uint16_t Key, TShiftState Shift);

    // A request of a later start or another program: the window comes to the front with the
    // focus in the field of the word's language, and the word is looked up there as if typed (a
    // selection is read once the window is active: on Wayland only the active window may).
    // Text that gives no word is said, shown at the field and beeped, and changes nothing.
    // Returns why the request was refused: never, so far; the empty text.
    QString LookUpFromOutside(const TOutsideRequest& Request);
    // The words looked up in this run.
    const THistory& History() const { return history_; }
    // The kept history, where the settings ask to keep it; the start-up's last step. A damaged
    // file is told of once and left unused.
    void RestoreHistory();

    // The pause after a key before its answer is said.
    static constexpr int AnswerPauseMs = TAnswers::PauseMs;
    // The row of the focused control, if it is in one of the three rows.
    std::optional<TLookupField> FocusedRow() const;

    // The window's outer size, the window manager's frame included once the frame is known
    // (the window is mapped and framed); until then, and where there is none, its own size.
    int OuterWidth() const;
    int OuterHeight() const;
    void SetOuterWidth(int Width);
    void SetOuterHeight(int Height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    void DescribeForAssistiveTechnology();
    void WireEvents();
    void ReadVerbAloud();
    // Reads the answer of the focused row with the program's voice, each part in its language.
    void ReadAnswerAloud();
    // The control a lookup completes.
    QLineEdit* LookupEdit(TLookupField Field) const;
    // A key released in a lookup field: the focus moves on, or the lookup runs and what it
    // found goes on screen, a failure last, in a box.
    void LookUp(TLookupField Field, std::uint16_t Key);
    // The key-up handler of a lookup field, as wired.
    void FieldKeyUp(QLineEdit& field, std::uint16_t Key, TShiftState Shift);

    // The text from outside goes into its field, or is refused there.
    void TakeOutsideText(const TOutsideText& Text, TOutsideLanguage Language, bool Clipboard);
    // Reads the selection (else the clipboard) or the clipboard alone.
    void TakeClipboard(TOutsideSource Source, TOutsideLanguage Language);
    // A short note at the field, said aloud with a beep; the field keeps its text.
    void ShowFieldStatus(TLookupField Field, const QString& Text);
    // The word in its field, focused, and looked up as if its last letter had been typed.
    void ApplyWord(TLookupField Field, const QString& Word);
    // The answer of the focused row (the word and its first lines, as said) to the clipboard.
    void CopyAnswer();
    // Back or forward through the history, the word and its answer restored and said.
    void StepHistory(bool Forward);
    // A word joins the history, and the history file where the settings ask to keep it.
    void NoteHistory(const THistoryEntry& Entry);

    THistory history_;
    // A looked-up word joins the history once the user pauses on it.
    QTimer historyPause_;
    std::optional<TLookupField> historyRow_;

    // The key events of the lookup fields.
    TFieldKeyRouter* keys_ = nullptr;
    // The lookup fields' length, and what a paste dropped.
    TFieldLength* fieldLength_ = nullptr;
    // The lookup the last key release ran, if it showed something.
    std::optional<TLookupField> settled_;

    QMargins Frame() const;
    // Sizes set before the frame was known are outer sizes without it; once the window manager
    // reports the frame, the last one is set again with the frame counted.
    void ApplyOuterSizeWithFrame();

    // The look of the whole program as this window's layout, zoom and scheme make it.
    TLook Look() const;
    TLook LookOf(bool large) const;
    // Places the large-print layout's controls at the zoom and sizes the window for it.
    void ApplyZoom(int Zoom);
    // The window's size and place on its screen, and the flow of its rows in `layout`.
    void FitSize(layout::TLayout layout);
    // The controls as built, as the layouts' starting point.
    void KeepDesignedGeometry();
    // The control's designed geometry, sized as its font sizes the control: a label to its
    // caption, an edit field to its font's height.
    QRect SizedByFont(layout::TMainControl control);
    // The designed geometry, arranged for the client area.
    void ShowArranged();
    // The area below the menu bar, as the window's size gives it.
    QSize ClientSize() const;
    // The stored scheme and zoom, at start-up.
    void ReadLookSettings(const settings::TStartupSettings& stored);

    const TEnvironment& env_;
    bool BigSizeActive_ = true;
    // While the start-up restores the stored layout.
    bool restoringLayout_ = false;
    int Zoom_ = layout::kZoomMin;
    TScheme Scheme_ = TScheme::Normal;

    // Keeps mmoDeu's large-layout height as the first switch to that layout fixed it.
    layout::TLayoutSwitch layoutSwitch_;
    // The controls' geometry as the layouts and the resize rule make it; what shows is this,
    // arranged for the room the screen leaves (app/Reflow.h).
    layout::TGeometry designed_{};
    layout::TRowFlow flow_ = layout::TRowFlow::AsDesigned;
    // The outer size last chosen for the window; a screen too small cuts it, a larger one gives
    // it back.
    QSize wanted_;
    std::optional<QSize> outerWithoutFrame_;
};

extern TfrmWort* frmWort;

} // namespace tarvesk
