#pragma once

#include "login/User.h"

// The user with the academic year and semester chosen at login; built once
// and never changed. semestr is the index of the semester choice: 0 winter,
// 1 summer, -1 when the typed text matched neither.
class Sesja {
public:
    Sesja(User user, int rok, int semestr) : user_(std::move(user)), rok_(rok), semestr_(semestr) {}

    const User& user() const { return user_; }
    int rok() const { return rok_; }
    int semestr() const { return semestr_; }

private:
    User user_;
    int rok_;
    int semestr_;
};
