#pragma once

#include <QString>

// The texts the window shows about the card's pictures.
namespace imagetexts {

// A one-point image file that is not a readable picture (error icon).
inline QString invalidPicture() {
    return QStringLiteral("画像ファイルは不正です");
}

// Rotating or pasting without a one-point image (warning icon).
inline QString loadImageFirst() {
    return QStringLiteral("先にワンポイント画像を読み込んで下さい");
}

// The question before pasting (Yes/No, no icon).
inline QString pasteQuestion() {
    return QStringLiteral("現在のワンポイント画像を背景画像に貼り付けますか？");
}

// A picture with transparency taken in while its transparent copy could not be written
// beside the working copy (warning icon).
inline QString transparencyLost() {
    return QStringLiteral("画像の透明な部分を保存できませんでした。透明な部分はグレーで表示・"
                          "印刷されます。保存先の空き容量と書き込みの権限を確かめて下さい");
}

// A card's background file that could not be written (critical icon).
inline QString backgroundNotWritten(const QString& path) {
    return QStringLiteral("背景画像を書き込めません: ") + path;
}

// The warning panel's text for scales far from 1.0.
inline QString scaleWarning() {
    return QStringLiteral(
        "※サイズ倍率を低倍率または高倍率に設定するとうまく印刷できない場合があります。"
        "その場合は読み込む画像のサイズを画像編集ソフトなどでなるべく1.0倍に近いサイズ"
        "に作り直した画像をご利用下さい");
}

} // namespace imagetexts
