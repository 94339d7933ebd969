#pragma once

#include <QList>
#include <QString>

// One image type that the image list offers: the row's text, the word sent
// as the `type` of the loadImage request, and the image screen's title.
struct ImageTypeEntry
{
    QString nome;
    QString immagine;
    QString titolo;

    bool operator==(const ImageTypeEntry &) const = default;

    // The four satellite and the fourteen radar types, in the list's order,
    // with their texts looked up in the string table now.
    static QList<ImageTypeEntry> satelliteList();
    static QList<ImageTypeEntry> radarList();
};
