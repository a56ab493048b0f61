#pragma once

#include <QObject>

class CardDesign;
class MainWindow;
class OnePointPicture;
class QrDialog;

// The QR code command of the one-point image group: asks what the code holds (QrDialog,
// its contact fields guessed from the card's items) and makes the code the one-point
// image. The code is saved as the image's working copy like a turned picture, so saving,
// the library, resuming and bundles take it as any other one-point image.
class QrCommand : public QObject {
    Q_OBJECT

public:
    QrCommand(MainWindow& form, CardDesign& design, OnePointPicture& onePoint);

    // Opens the dialog (window-modal; it is deleted when closed).
    void start();
    // The dialog's answer made into the one-point image. False when there was nothing to
    // encode or the picture could not be saved (the user has been told).
    bool apply(const QrDialog& dialog);

    static QString saveFailedText() { return QStringLiteral("QRコードを保存できませんでした"); }

private:
    MainWindow& m_form;
    CardDesign& m_design;
    OnePointPicture& m_onePoint;
};
