/*
 * Chooses the text by the exception's dynamic type and shows it through the current MessageBoxes.
 */
#include "common/ErrorText.h"

#include "common/MessageBoxes.h"
#include "data/UserError.h"

#include <new>

QString errorText(const std::exception& e)
{
    // Casting the address gives null on a mismatch, where casting the reference would throw.
    if (const auto* user = dynamic_cast<const UserError*>(&e))
        return user->message();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("Zabrakło pamięci na wykonanie tej operacji. Zamknij inne programy albo wybierz mniej "
                              "danych (na przykład raport jednego zakładu lub jednej osoby) i spróbuj ponownie.");
    return QString::fromUtf8(e.what());
}

void runShowingErrors(QWidget* parent, const std::function<void()>& handler)
{
    try {
        // Runs before this function returns, so callers may capture locals by reference.
        handler();
    } catch (const std::exception& e) {
        MessageBoxes::current().error(parent, errorText(e));
    }
}
