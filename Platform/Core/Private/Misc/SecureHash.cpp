// SHA-1 through OpenSSL's EVP interface (the low-level SHA1_* calls are deprecated in OpenSSL 3).
#include "Misc/SecureHash.h"
#include "Misc/AssertionMacros.h"

#include <openssl/evp.h>

#include <cstring>

FSHA1::FSHA1()
	: Context(EVP_MD_CTX_new())
{
	checkf(Context != nullptr, "OpenSSL could not allocate a digest context");
	Reset();
}

FSHA1::~FSHA1()
{
	EVP_MD_CTX_free(Context);
}

// Each object owns its own context, which its destructor frees, so a copy allocates one and then
// takes over the state by assignment.
FSHA1::FSHA1(const FSHA1& Other)
	: Context(EVP_MD_CTX_new())
{
	checkf(Context != nullptr, "OpenSSL could not allocate a digest context");
	*this = Other;
}

FSHA1& FSHA1::operator=(const FSHA1& Other)
{
	if (this != &Other)
	{
		// Copies the running state, so a partly fed hash can be forked and both objects continue
		// independently.
		const int Copied = EVP_MD_CTX_copy_ex(Context, Other.Context);
		checkf(Copied == 1, "OpenSSL could not copy a digest context");
		std::memcpy(Digest, Other.Digest, sizeof(Digest));
		bFinalized = Other.bFinalized;
	}
	return *this;
}

void FSHA1::Reset()
{
	const int Initialised = EVP_DigestInit_ex(Context, EVP_sha1(), nullptr);
	checkf(Initialised == 1, "OpenSSL could not start a SHA-1 digest");
	// Until Final runs, GetHash returns these zeros.
	std::memset(Digest, 0, sizeof(Digest));
	bFinalized = false;
}

void FSHA1::Update(const uint8* Data, uint64 Len)
{
	checkf(!bFinalized, "FSHA1::Update after Final without Reset");
	if (Len > 0)
	{
		EVP_DigestUpdate(Context, Data, static_cast<size_t>(Len));
	}
}

// Len counts characters, not bytes. The characters are hashed as they lie in memory, without a
// terminator unless Len includes it.
void FSHA1::UpdateWithString(const TCHAR* Data, uint32 Len)
{
	Update(reinterpret_cast<const uint8*>(Data), static_cast<uint64>(Len) * sizeof(TCHAR));
}

void FSHA1::Final()
{
	// A context can be finished only once, so further calls keep the digest already stored.
	if (!bFinalized)
	{
		unsigned int Written = 0;
		EVP_DigestFinal_ex(Context, Digest, &Written);
		checkf(Written == DigestSize, "SHA-1 digest of unexpected size %u", Written);
		bFinalized = true;
	}
}

// Does not finish the hash; call Final first. OutHash must have room for DigestSize bytes.
void FSHA1::GetHash(uint8* OutHash) const
{
	std::memcpy(OutHash, Digest, DigestSize);
}

FSHAHash FSHA1::GetHash() const
{
	FSHAHash Hash;
	GetHash(Hash.Hash);
	return Hash;
}

FSHAHash FSHA1::Finalize()
{
	Final();
	return GetHash();
}

void FSHA1::HashBuffer(const void* Data, uint64 DataSize, uint8* OutHash)
{
	FSHA1 Sha;
	Sha.Update(static_cast<const uint8*>(Data), DataSize);
	Sha.Final();
	Sha.GetHash(OutHash);
}

FSHAHash FSHA1::HashBuffer(const void* Data, uint64 DataSize)
{
	FSHAHash Hash;
	HashBuffer(Data, DataSize, Hash.Hash);
	return Hash;
}

bool FSHAHash::operator==(const FSHAHash& Other) const
{
	return std::memcmp(Hash, Other.Hash, sizeof(Hash)) == 0;
}

uint32 GetTypeHash(const FSHAHash& InKey)
{
	// Packs the first four bytes with the lowest first: 01 02 03 04 gives 0x04030201. Equal
	// digests therefore get equal table hashes.
	return static_cast<uint32>(InKey.Hash[0]) | (static_cast<uint32>(InKey.Hash[1]) << 8) | (static_cast<uint32>(InKey.Hash[2]) << 16) | (static_cast<uint32>(InKey.Hash[3]) << 24);
}
