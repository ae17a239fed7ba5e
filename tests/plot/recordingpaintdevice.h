// A paint device of a given page size and resolution that keeps, for each
// page, the device-space bounds of everything drawn on it and the texts.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QStringList>
#include <QTextItem>

#include <vector>

namespace sluvara::test {

class RecordingPaintDevice : public QPaintDevice {
public:
    struct Page {
        QRectF bounds;  // device coordinates
        QStringList texts;
        int primitives = 0;
    };

    RecordingPaintDevice(QSize pixels, int dpi) : m_size(pixels), m_dpi(dpi), m_engine(this)
    {
        pages.emplace_back();
    }
    ~RecordingPaintDevice() override = default;

    bool newPage()
    {
        pages.emplace_back();
        return true;
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }

    std::vector<Page> pages;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return qRound(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM: return qRound(m_size.height() * 25.4 / m_dpi);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(RecordingPaintDevice *device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState &changed) override
        {
            if (changed.state() & DirtyTransform)
                m_transform = changed.transform();
        }
        void drawRects(const QRectF *rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                record(rects[i]);
        }
        void drawLines(const QLineF *lines, int count) override
        {
            for (int i = 0; i < count; ++i)
                record(QRectF(lines[i].p1(), lines[i].p2()).normalized());
        }
        void drawPath(const QPainterPath &path) override { record(path.boundingRect()); }
        void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
        {
            QPolygonF polygon;
            for (int i = 0; i < count; ++i)
                polygon << points[i];
            record(polygon.boundingRect());
        }
        void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { record(r); }
        void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
        {
            record(r);
        }
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            record(QRectF(p, QSizeF(item.width(), 0)));
            m_device->pages.back().texts << item.text();
        }

    private:
        void record(const QRectF &r)
        {
            Page &page = m_device->pages.back();
            const QRectF mapped = m_transform.mapRect(r);
            page.bounds = page.primitives == 0 ? mapped : page.bounds.united(mapped);
            ++page.primitives;
        }

        RecordingPaintDevice *m_device;
        QTransform m_transform;
    };

    QSize m_size;
    int m_dpi;
    mutable Engine m_engine;
};

}  // namespace sluvara::test
