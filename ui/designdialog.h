// frmDesign: uniform flow solved for one unknown (Profile > Design...), with
// a results panel; Use in Profile hands the value found to the main window.
#pragma once

#include "engine/hydraulics/design.h"
#include "engine/profile/profile.h"
#include "engine/types.h"

#include <QDialog>

#include <optional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sluvara {

class UserPrompts;

class DesignDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on the main window's shape (Trapezoidal when none is chosen) and
    // units, its discharge, diameter or width, n, slope and side already in
    // the fields, solving for the uniform depth.
    DesignDialog(ChannelShape shape, UnitSystem units, const FieldTexts &fields, UserPrompts &prompts,
                 QWidget *parent = nullptr);

    ChannelShape shape() const;
    DesignQuantity unknown() const;
    void setShape(ChannelShape shape);
    void setUnknown(DesignQuantity unknown);

    // The text field of a quantity, and of the depth ratio.
    QLineEdit *field(DesignQuantity quantity) const;
    QLineEdit *ratioField() const { return m_ratio; }
    QComboBox *shapeChoice() const { return m_shapeChoice; }
    QComboBox *solveChoice() const { return m_solveChoice; }
    QPlainTextEdit *results() const { return m_results; }
    QPushButton *solveButton() const { return m_solve; }
    QPushButton *useButton() const { return m_use; }

    // What Use in Profile writes: the value found, to at most 4 significant
    // digits (a standard pipe's diameter when one was chosen), then the other
    // inputs it was solved with, as typed. Empty without an answer.
    struct ProfileValue {
        DesignQuantity quantity;
        QString text;
    };
    std::vector<ProfileValue> profileValues() const;

    // The last answer; nullopt before the first Solve or after a refusal.
    const std::optional<DesignResult> &answer() const { return m_answer; }

public slots:
    // Reads the fields under their rules, solves and shows the answer.
    void Solve();
    // Emits useInProfile with the value found.
    void UseInProfile();

signals:
    // The quantity and the value's text, the shortest that reads back the same.
    void useInProfile(DesignQuantity quantity, const QString &text);

private:
    void shapeChanged();
    void unknownChanged();
    void clearAnswer();
    void updateUseButton();
    void fitToScreen();

    UserPrompts &m_prompts;
    UnitSystem m_units;
    ChannelShape m_profileShape;  // the main window's, where Use in Profile writes
    QComboBox *m_shapeChoice = nullptr;
    QComboBox *m_solveChoice = nullptr;
    QLineEdit *m_fields[6] = {};  // in DesignQuantity order
    QLabel *m_labels[6] = {};
    QLineEdit *m_ratio = nullptr;
    QLabel *m_ratioLabel = nullptr;
    QPlainTextEdit *m_results = nullptr;
    QPushButton *m_solve = nullptr;
    QPushButton *m_use = nullptr;
    QPushButton *m_close = nullptr;
    QBoxLayout *m_columns = nullptr;
    std::optional<DesignResult> m_answer;
};

}  // namespace sluvara
