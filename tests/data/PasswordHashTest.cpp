#include "data/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordHash, HashVerifiesOnlyItsPassword) {
    const QString hash = hashPassword("Açaí 123");
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    EXPECT_LE(hash.size(), 128); // SIS_USUARIO.DS_SENHA
    EXPECT_TRUE(isPasswordHash(hash));
    EXPECT_TRUE(verifyPassword(hash, "Açaí 123"));
    EXPECT_FALSE(verifyPassword(hash, "açaí 123"));
    EXPECT_FALSE(verifyPassword(hash, ""));
    EXPECT_NE(hashPassword("Açaí 123"), hash); // salted
}

TEST(PasswordHash, PlainTextIsNotAHash) {
    for (const char* text : {"", "admin", "$argon2id$", "$argon2id$abc"})
        EXPECT_FALSE(isPasswordHash(text)) << text;
    // An old row's plain password never verifies as if it were a hash.
    EXPECT_FALSE(verifyPassword("admin", "admin"));
    EXPECT_FALSE(verifyPassword("", ""));
}

} // namespace
