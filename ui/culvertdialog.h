// frmCulvert: the headwater a culvert needs (Profile > Culvert...): the
// barrel, inlet, tailwater and road typed in, the answer as text and the
// performance curve as a chart that prints and saves like the plot.
#pragma once

#include "engine/hydraulics/culvert.h"
#include "engine/profile/profile.h"
#include "engine/types.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

namespace sluvara {

class CulvertChart;
class UserPrompts;

class CulvertDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on the main window's units; when its channel is circular, also
    // on its diameter, n, slope, length and discharge. `printer` is the
    // program's shared printer.
    CulvertDialog(ChannelShape shape, UnitSystem units, const FieldTexts &fields, UserPrompts &prompts,
                  QPrinter &printer, QWidget *parent = nullptr);

    // The field of a named input, as ReadCulvertInputs names them
    // ("diameter", "tailwater", ...), and of the curve's ends ("from", "to").
    QLineEdit *field(const char *name) const;
    QComboBox *barrelChoice() const { return m_barrel; }
    QComboBox *inletChoice() const { return m_inlet; }
    QPlainTextEdit *results() const { return m_results; }
    CulvertChart *chart() const { return m_chart; }
    QPushButton *computeButton() const { return m_compute; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *savePictureButton() const { return m_savePicture; }

    // The last answer; nullopt before the first Compute or after a refusal.
    const std::optional<CulvertResult> &answer() const { return m_answer; }

public slots:
    // Reads the fields, computes the culvert and its curve, and shows both.
    void Compute();
    // The chart on the printer, through the print dialog.
    void PrintChart();
    // The chart as a PNG, SVG or PDF file.
    void SavePicture();

private:
    void barrelChanged();
    void clearAnswer();
    // The channel fields as ReadCulvertInputs reads them; empty when none is given.
    std::string channelText() const;
    QLineEdit *addField(const char *name, const char *objectName, const QString &caption,
                        const QString &text);

    UserPrompts &m_prompts;
    QPrinter &m_printer;
    UnitSystem m_units;
    struct NamedField {
        const char *name;
        QLineEdit *edit;
        QLabel *label;
    };
    std::vector<NamedField> m_fields;
    QComboBox *m_barrel = nullptr;
    QComboBox *m_inlet = nullptr;
    QPlainTextEdit *m_results = nullptr;
    CulvertChart *m_chart = nullptr;
    QPushButton *m_compute = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_savePicture = nullptr;
    QPushButton *m_close = nullptr;
    std::optional<CulvertResult> m_answer;
};

}  // namespace sluvara
