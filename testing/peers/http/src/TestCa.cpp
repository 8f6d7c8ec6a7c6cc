#include "QelPeer/HttpPeer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace QelPeer {

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "TestCa: %s failed\n", what);
    std::abort();
}

EVP_PKEY* NewKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    Check(key != nullptr, "key generation");
    return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

X509* NewCert(EVP_PKEY* key, const char* commonName, long serial) {
    X509* cert = X509_new();
    Check(cert != nullptr, "certificate");
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return cert;
}

std::string CertPem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return out;
}

std::string KeyPem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return out;
}

}  // namespace

TestCa::TestCa(const std::string& folder, const std::string& name, const std::string& serverName) {
    EVP_PKEY* caKey = NewKey();
    X509* ca = NewCert(caKey, ("Qel Test CA " + name).c_str(), 1);
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(ca, ca, NID_subject_key_identifier, "hash");
    Check(X509_sign(ca, caKey, EVP_sha256()) > 0, "CA signature");

    EVP_PKEY* serverKey = NewKey();
    X509* server = NewCert(serverKey, serverName.c_str(), 2);
    X509_set_issuer_name(server, X509_get_subject_name(ca));
    AddExtension(server, ca, NID_basic_constraints, "CA:FALSE");
    AddExtension(server, ca, NID_subject_alt_name, ("DNS:" + serverName + ",IP:127.0.0.1").c_str());
    AddExtension(server, ca, NID_ext_key_usage, "serverAuth");
    AddExtension(server, ca, NID_authority_key_identifier, "keyid");
    Check(X509_sign(server, caKey, EVP_sha256()) > 0, "server signature");

    caPem_ = CertPem(ca);
    serverCertPem_ = CertPem(server);
    serverKeyPem_ = KeyPem(serverKey);
    X509_free(server);
    X509_free(ca);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(caKey);

    caFile_ = folder + "/" + name + ".pem";
    std::ofstream out(caFile_, std::ios::binary | std::ios::trunc);
    out << caPem_;
    Check(static_cast<bool>(out), "writing the CA file");
}

TestCa::~TestCa() { std::remove(caFile_.c_str()); }

}  // namespace QelPeer
