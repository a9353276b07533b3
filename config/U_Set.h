// The settings window: the dictionary back end with its connection parameters, the two database
// passwords, the voice and the speaking rate, every field reachable from the keyboard.
#pragma once

#include "gui/Environment.h"
#include "gui/Keys.h"
#include "settings/Settings.h"
#include "speech/Speech.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <cstdint>

namespace tarvesk {

class TfrmSet final : public QMainWindow {
    Q_OBJECT
public:
    // The voice is the main window's; the save applies the rate and the voice to it.
    // The environment must outlive the window.
    TfrmSet(const TEnvironment& environment, TSpeechVoice& voice, QWidget* parent = nullptr);
    ~TfrmSet() override;

    // Labels, in the order of creation; bound to no control, the window's key handler jumps.
    QLabel* Label6;
    QLabel* Label2;
    QLabel* Label8;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label5;
    QLabel* Label7;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label4;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;

    // Controls, in tab order.
    QComboBox* cmbTyp;
    QLineEdit* edtUser;
    QLineEdit* edtPWSQL;
    QLineEdit* edtDB;
    QLineEdit* edtHost;
    QLineEdit* edtFile;
    QLineEdit* edtPWACCESS;
    QComboBox* cmbVoice;
    // The voice German is read in; stored as GermanVoice beside Voice.
    QComboBox* cmbGermanVoice;
    QLineEdit* edtSpeed;
    // "Antwort vorlesen": the program's own voice reads each answer; stored as ReadAnswer.
    QCheckBox* chkReadAnswer;
    // "Verlauf speichern": the words looked up are kept across restarts; stored as KeepHistory.
    QCheckBox* chkKeepHistory;
    QPushButton* Button2;
    QPushButton* Button1;

    // The items have no captions; they exist for their shortcuts. itmShort2 and itmsave are on
    // the menu bar, the other nine form the submenu of itmShort2. What each does is the key
    // table in U_Set.cpp.
    QMenuBar* MainMenu1;
    QAction* itmShort2;
    QAction* itmuser;
    QAction* itmpwsql;
    QAction* itmdb;
    QAction* itmtabsql;
    QAction* itmhost;
    QAction* itmfile;
    QAction* itmpwacc;
    QAction* itmtabacc;
    QAction* itmDatabasetype;
    QAction* itmsave;

    // Fills the fields from settings.ini; runs each time the window turns visible.
    void FormShow();
    // The save: settings.ini, the password store, then the rate and the voice.
    void Button1Click();
    // Shows the settings shortcut list.
    void Button2Click();
    // Enter in cmbTyp or one of the seven edits saves, whatever modifiers are held.
    void edtUserKeyDown(QObject* Sender, std::uint16_t Key, TShiftState Shift);
    // The Alt commands; sees each key before the focused control and consumes none.
    void FormKeyDown(std::uint16_t Key, TShiftState Shift);

    // The two command items; the nine of the submenu show the shortcut list and move on.
    void itmShort2Click();
    void itmsaveClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    void DescribeForAssistiveTechnology();
    void WireEvents();
    void FocusControl(QWidget* control);
    QAction* MenuItemFor(std::uint16_t Key, TShiftState Shift) const;
    // Both voice lists with the voices, the stored ones (or those typed meanwhile) selected.
    void FillVoiceLists(const QStringList& voices);
    // Says in the empty voice lists what they wait for, or why they stay empty.
    void ShowVoiceStatus(const QString& status);

    const TEnvironment& env_;
    TSpeechVoice& voice_;
    // The voices as stored when the window was shown. Until the service has listed the voices,
    // a save keeps them: lists that are still empty chose nothing.
    QString storedVoice_;
    QString storedGermanVoice_;
    bool keepStoredVoices_ = false;
    // Each showing asks for the voices anew; an answer to an earlier one comes too late.
    int showing_ = 0;
};

extern TfrmSet* frmSet;

} // namespace tarvesk
