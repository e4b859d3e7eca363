#pragma once

#include <QString>

// Who is logged in, from the user's row of `users`; null columns read as 0.
class User {
public:
    User() = default;
    User(QString username, int idUser, int idWydzial, int idZaklad, int idZespol, int rola)
        : username_(std::move(username)), idUser_(idUser), idWydzial_(idWydzial), idZaklad_(idZaklad),
          idZespol_(idZespol), rola_(rola)
    {
    }

    QString username() const { return username_; }
    int idUser() const { return idUser_; }
    int idWydzial() const { return idWydzial_; }
    int idZaklad() const { return idZaklad_; }
    int rola() const { return rola_; }
    // A role above 1 restricts the user to the department idZaklad.
    bool isDepartmentUser() const { return rola_ > 1; }

private:
    QString username_;
    int idUser_ = 0;
    int idWydzial_ = 0;
    int idZaklad_ = 0;
    int idZespol_ = 0; // kept from the row; nothing reads it
    int rola_ = 0;
};
