#pragma once
// Who this workstation is: computer name, network card address, the program's file version.
#include <QList>
#include <QString>

namespace tavro::os {

// The computer name (host name), at most 256 characters.
QString computerName();

// One network interface as the address search sees it.
struct NetworkCard {
    QString name;
    QString hardwareAddress;  // "00:1A:2B:3C:4D:5E" or any hex form with separators
    bool loopback = false;
};

// The interfaces of this machine, in the system's order.
QList<NetworkCard> networkCards();

// "\\" prefixed to a trimmed machine name of two characters or more that lacks it.
QString normaliseMachineName(const QString& machineName);

// The address in "00-1A-2B-3C-4D-5E" form, upper-case: the first 12 hex digits of the first
// card that is not a loopback and has a non-zero hardware address. "00-00-00-00-00-00" when
// there is none.
QString macAddressOf(const QList<NetworkCard>& cards);

// The network card address of `machineName`. Only this machine can be asked ("\\localhost",
// "\\.", "\\127.0.0.1", an empty name or its own computer name); any other machine gives
// "00-00-00-00-00-00", as a failed remote enumeration does.
QString networkCardAddress(const QString& machineName);

struct FileVersion {
    int major = 0, minor = 0, release = 0, build = 0;
    // "1.0.0.1"
    QString toString() const;
};

// The file version the program was built with.
FileVersion fileVersion();

}  // namespace tavro::os
