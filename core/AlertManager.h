#pragma once
// Messages to the player (a failed download or ad, a saved picture, the quit question) shown
// through engine::Dialogs: a phone's own alert dialog, and on the desktop its counterpart, a
// modal drawn in the game (in the look UseGameDialogLook sets). A singleton component on its own
// scene object "AlertManager", which survives scene loads.
//
// Each dialog keeps the type and the actions of its own request: they are bound into the
// dialog when ShowDialog is called, so two requests close together cannot swap them.
#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>

enum class AlertType { OK = 0, YES_OR_NO = 1 };

class AlertManager;

// The button handlers a dialog is built with. onClick runs on the main thread; it does nothing
// once the manager is gone (the run has ended).
struct PositiveButtonListner {
    std::weak_ptr<AlertManager*> mDialog;
    std::function<void()> m_callFunc;
    void onClick() const;
};

struct NegativeButtonListner {
    std::weak_ptr<AlertManager*> mDialog;
    std::function<void()> m_callFunc;
    void onClick() const;
};

class AlertManager : public engine::Component {
public:
    AlertManager();

    // The live manager; creates the object "AlertManager" with one when none exists.
    static AlertManager& Instance();

    // Shows one dialog and returns at once, before it is on screen. OK: one button "OK";
    // YES_OR_NO: "Yes" and "no". A missing action means the button only closes the dialog;
    // closing it without a button runs nothing. Main thread.
    void ShowDialog(const std::string& title, const std::string& message, AlertType type,
                    std::function<void()> positiveCallFunc = {}, std::function<void()> negativeCallFunc = {});

    static constexpr const char* OK_CAPTION = "OK";
    static constexpr const char* YES_CAPTION = "Yes";
    static constexpr const char* NO_CAPTION = "no";

    static inline AlertManager* m_instance = nullptr; // as last found or created by Instance
    bool mYesPressed = false;                 // true after a positive button, false after a negative one
    AlertType m_type = AlertType::OK;         // of the most recent request
    std::function<void()> m_positiveCallFunc; // of the most recent request
    std::function<void()> m_negativeCallFunc; // of the most recent request

protected:
    void OnDestroy() override;

private:
    // The listeners' handle on this manager; it expires when the manager is destroyed.
    std::shared_ptr<AlertManager*> m_self;
};
