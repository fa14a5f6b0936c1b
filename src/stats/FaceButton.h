#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace vantrel
{

// A button drawn as a picture with its caption on it: one picture while the mouse is outside
// it, one while the mouse is over it, and an optional small icon before the caption.
class FaceButton : public QAbstractButton
{
    Q_OBJECT
public:
    FaceButton(const QString& caption, QWidget* parent = nullptr);

    void setFaces(const QPixmap& outside, const QPixmap& over);
    const QPixmap& outsideFace() const { return m_outside; }
    const QPixmap& overFace() const { return m_over; }
    void setPicture(const QPixmap& picture);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_outside;
    QPixmap m_over;
    QPixmap m_picture;
    bool m_hovered = false;
};

} // namespace vantrel
