// A line-oriented text cursor over any paint device: fonts by name, size and
// italic, columns of the font's average character width, tab columns,
// 14-column print zones, end of line and automatic new pages.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;

namespace sluvara {

// The font's average character width on `device`: the advances of the
// lower-case letters and the space, weighted by how often they occur in
// English text. This is the figure Times New Roman itself reports (0.401 em);
// Liberation Serif, which stands in for it, records an average over all its
// glyphs (0.549 em) that would push the table's last column off the page.
qreal AverageCharWidth(const QFont &font, QPaintDevice *device);

// The page operations of a device: a printer, a PDF writer or a test device.
class PageControl {
public:
    virtual ~PageControl() = default;

    // Starts the next page while painting; false when the device failed.
    virtual bool newPage() = 0;

    // The paper in device pixels, relative to the printable area's top left
    // (so its left edge is at or before 0).
    virtual QRectF paperRect() const = 0;

    // Why the device could not print, in words for the user.
    virtual QString failureDescription() const;
};

// PageControl of a QPrinter or a QPdfWriter. `outputFileName` is the file
// the device writes, if it writes one; it lets a failure name its reason.
class PagedDevicePages : public PageControl {
public:
    explicit PagedDevicePages(QPagedPaintDevice &device, QString outputFileName = {});

    bool newPage() override;
    QRectF paperRect() const override;
    QString failureDescription() const override;

private:
    QPagedPaintDevice &m_device;
    QString m_outputFileName;
};

class PrintCursor {
public:
    static constexpr int kZoneColumns = 14;

    PrintCursor(QPaintDevice &device, PageControl &pages);
    ~PrintCursor();

    PrintCursor(const PrintCursor &) = delete;
    PrintCursor &operator=(const PrintCursor &) = delete;

    // Starts the document on the first page. False when the device refused.
    bool begin();
    // False once the device failed; every later output is dropped.
    bool ok() const { return m_ok; }

    void setFont(const QString &family, qreal pointSize, bool italic = false);
    void setFontSize(qreal pointSize);
    void setItalic(bool italic);
    const QFont &font() const { return m_font; }

    // In device pixels, measured with the current font on the device. A
    // column is AverageCharWidth wide.
    qreal columnWidth() const;
    qreal lineHeight() const;
    qreal textWidth(const QString &text) const;
    // The width of the paper, for centring: (pageWidth() - textWidth) / 2.
    qreal pageWidth() const;

    // The horizontal position from the printable area's left edge.
    qreal x() const { return m_x; }
    qreal y() const { return m_y; }
    void setX(qreal x);
    // Puts `text` in the middle of the paper (never left of the printable area).
    void centre(const QString &text);

    // Column n (from 1) of this line, or of the next line when already past it.
    void tab(int column);
    // The comma separator: the start of the next print zone (columns 1, 15, 29, ...).
    void nextZone();
    // Prints at the position and moves past the text. An empty text prints nothing.
    void print(const QString &text);
    // Column 1 of the following line, one line height of the current font lower.
    void endLine();
    // The next output starts at the top of a new page, if there is any.
    void endPage();
    // Ends painting. False when the device failed at the end or before.
    bool endDocument();

private:
    void startPage();
    bool fits() const;
    void fail();

    QPaintDevice &m_device;
    PageControl &m_pages;
    QPainter m_painter;
    QFont m_font;
    qreal m_x = 0;
    qreal m_y = 0;
    bool m_ok = true;
    bool m_inkOnPage = false;
    bool m_pageEnded = false;
};

}  // namespace sluvara
