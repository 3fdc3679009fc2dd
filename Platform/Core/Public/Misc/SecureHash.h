// SHA-1 over OpenSSL's libcrypto, with the engine's FSHA1 and FSHAHash interface.
#pragma once

#include "HAL/Platform.h"
#include "Templates/TypeHash.h"

class FString;

struct FSHAHash
{
	uint8 Hash[20] = {};

	FSHAHash() = default;

	// 40 upper-case hex digits, as the engine prints it.
	FString ToString() const;
	// Reads 40 hex digits (either case); anything else leaves the hash zeroed and returns false.
	bool FromString(const FString& Src);

	bool operator==(const FSHAHash& Other) const;
	bool operator!=(const FSHAHash& Other) const { return !(*this == Other); }
};

// The first four bytes, read little-endian: SHA-1 is already uniformly spread.
uint32 GetTypeHash(const FSHAHash& InKey);

class FSHA1
{
public:
	enum
	{
		DigestSize = 20
	};

	FSHA1();
	~FSHA1();
	FSHA1(const FSHA1& Other);
	FSHA1& operator=(const FSHA1& Other);

	void Reset();
	void Update(const uint8* Data, uint64 Len);
	// Hashes the characters as they are stored: UTF-8 bytes in this build.
	void UpdateWithString(const TCHAR* Data, uint32 Len);
	void Final();
	// The digest of everything fed since the last Reset (valid after Final).
	void GetHash(uint8* OutHash) const;
	FSHAHash GetHash() const;
	// Final, then the digest.
	FSHAHash Finalize();

	static void HashBuffer(const void* Data, uint64 DataSize, uint8* OutHash);
	static FSHAHash HashBuffer(const void* Data, uint64 DataSize);

private:
	struct evp_md_ctx_st* Context = nullptr;
	uint8 Digest[DigestSize] = {};
	bool bFinalized = false;
};
