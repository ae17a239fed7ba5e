// A paint device that keeps every text drawn on it, with its position,
// font and page, and counts the page breaks asked of it.
#pragma once

#include "report/printcursor.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>

#include <vector>

namespace sluvara::test {

struct DrawnText {
    QString text;
    QPointF baseline;  // device pixels
    QString family;
    qreal pointSize = 0;
    bool italic = false;
    int page = 0;  // from 0
};

class RecordingDevice;

class RecordingEngine : public QPaintEngine {
public:
    explicit RecordingEngine(RecordingDevice &device) : m_device(device) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override;
    Type type() const override { return QPaintEngine::User; }

private:
    RecordingDevice &m_device;
};

// 1200 dpi like a high-resolution printer; the printable area is the whole device.
class RecordingDevice : public QPaintDevice, public PageControl {
public:
    static constexpr int kDpi = 1200;

    explicit RecordingDevice(int width = 9583, int height = 13699)
        : m_width(width), m_height(height), m_engine(*this)
    {
    }
    QPaintEngine *paintEngine() const override { return const_cast<RecordingEngine *>(&m_engine); }

    bool newPage() override
    {
        if (m_failNewPage)
            return false;
        ++m_page;
        return true;
    }
    QRectF paperRect() const override { return QRectF(0, 0, m_width, m_height); }
    QString failureDescription() const override
    {
        return QStringLiteral("The test printer is out of paper.");
    }

    void failOnNewPage() { m_failNewPage = true; }

    int pageCount() const { return m_page + 1; }
    const std::vector<DrawnText> &texts() const { return m_texts; }
    void record(DrawnText text)
    {
        text.page = m_page;
        m_texts.push_back(std::move(text));
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_width;
        case PdmHeight: return m_height;
        case PdmWidthMM: return m_width * 254 / (10 * kDpi);
        case PdmHeightMM: return m_height * 254 / (10 * kDpi);
        case PdmNumColors: return 1 << 24;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return kDpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    int m_width;
    int m_height;
    RecordingEngine m_engine;
    int m_page = 0;
    bool m_failNewPage = false;
    std::vector<DrawnText> m_texts;
};

inline void RecordingEngine::drawTextItem(const QPointF &p, const QTextItem &item)
{
    const QFont font = item.font();
    m_device.record({item.text(), p, font.family(), font.pointSizeF(), font.italic(), 0});
}

}  // namespace sluvara::test
