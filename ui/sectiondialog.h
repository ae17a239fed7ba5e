// frmSection: an irregular or compound section (Profile > Section...): its
// station-elevation points in an editable table (a block pasted from a
// spreadsheet fills it), its roughness, the slope and discharge, the answer,
// and a drawing of the section with the water at normal and critical depth.
// Sections are saved to and opened from section files.
#pragma once

#include "engine/hydraulics/irregularsection.h"

#include <QDialog>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace sluvara {

class UserPrompts;

// The section's drawing: the ground, the water up to the normal depth, and
// the critical depth's surface as a dashed line.
class SectionView : public QWidget {
    Q_OBJECT
public:
    explicit SectionView(QWidget *parent = nullptr);
    void setSection(const std::vector<SectionPoint> &points, std::optional<double> normalElevation,
                    std::optional<double> criticalElevation);
    QSize sizeHint() const override { return {420, 220}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<SectionPoint> m_points;
    std::optional<double> m_normal, m_critical;
};

class SectionDialog : public QDialog {
    Q_OBJECT
public:
    SectionDialog(UnitSystem units, UserPrompts &prompts, QWidget *parent = nullptr);

    QTableWidget *points() const { return m_points; }
    QComboBox *roughnessChoice() const { return m_roughness; }
    QComboBox *unitsChoice() const { return m_units; }
    QLineEdit *field(const char *objectName) const;
    QPlainTextEdit *results() const { return m_results; }
    SectionView *view() const { return m_view; }

    // The section as the table and fields hold it; nullopt (after a message)
    // when a cell or field is not a number.
    std::optional<IrregularSection> readSection();
    void showSection(const IrregularSection &section);
    const std::optional<SectionAnswer> &answer() const { return m_answer; }

    // Fills the table from tab- or comma-separated lines, from the current cell on.
    void pasteText(const QString &text);

public slots:
    void Solve();
    void SaveSection();
    void OpenSection();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void roughnessChanged();
    void clearAnswer();
    void ensureEmptyLastRow();

    UserPrompts &m_prompts;
    QTableWidget *m_points = nullptr;
    QComboBox *m_units = nullptr;
    QComboBox *m_roughness = nullptr;
    QLineEdit *m_n = nullptr, *m_leftN = nullptr, *m_channelN = nullptr, *m_rightN = nullptr;
    QLineEdit *m_leftBank = nullptr, *m_rightBank = nullptr, *m_slope = nullptr, *m_discharge = nullptr;
    QWidget *m_single = nullptr, *m_banks = nullptr;
    QPlainTextEdit *m_results = nullptr;
    SectionView *m_view = nullptr;
    std::optional<SectionAnswer> m_answer;
    QString m_lastPath;
};

}  // namespace sluvara
