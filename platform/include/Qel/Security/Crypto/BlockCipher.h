#pragma once
// The common body of AesCipher and DesEdeCipher on OpenSSL's EVP
// interface; the subclasses say which transformations they take.

#include <memory>
#include <string>
#include <vector>

#include "Qel/Security/Crypto/ISymmetricCipher.h"

namespace Qel { namespace Security { namespace Crypto {

class BlockCipher : public ISymmetricCipher {
public:
    ~BlockCipher() override;
    result Construct(const Base::String& transformation, CipherOperation opMode = CIPHER_ENCRYPT_DECRYPT) override;
    result SetKey(const ISecretKey& key) override;
    result SetInitialVector(const Base::ByteBuffer& initialVector) override;
    Base::ByteBuffer* EncryptN(const Base::ByteBuffer& input) override;
    Base::ByteBuffer* DecryptN(const Base::ByteBuffer& input) override;

protected:
    struct Choice {
        const void* evpCipher = nullptr;   // const EVP_CIPHER*, fetched once for the process
        bool padding = true;
        int keyLength = 0;
        int ivLength = 0;
        // A key of this length (0: none) is a two-key form: its first
        // block is repeated as the third, giving keyLength bytes.
        int shortKeyLength = 0;
        // A vector of this length (0: none) is accepted too; its first
        // ivLength bytes are used.
        int longIvLength = 0;
    };
    BlockCipher();
    // Fills choice from the (upper-case) transformation; false when it is
    // not one of this cipher's.
    virtual bool Choose(const std::string& transformation, Choice& choice) const = 0;
    static std::vector<std::string> SplitTransformation(const std::string& text);
    // PKCS7PADDING (or PKCS5PADDING) and NOPADDING.
    static bool ParsePadding(const std::string& name, bool& padding);

private:
    struct Context;   // OpenSSL's cipher context, kept from one pass to the next

    Base::ByteBuffer* RunN(const Base::ByteBuffer& input, bool encrypt);

    bool constructed_ = false;
    CipherOperation operation_ = CIPHER_ENCRYPT_DECRYPT;
    Choice choice_;
    std::string key_;
    std::string iv_;
    std::unique_ptr<Context> context_;
};

}}}  // namespace Qel::Security::Crypto
