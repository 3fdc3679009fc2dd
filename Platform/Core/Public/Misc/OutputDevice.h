// Output devices: where messages go. Text import reports its errors to one, so callers choose
// whether errors are dropped (FOutputDeviceNull), kept (FStringOutputDevice) or printed.
#pragma once

#include "HAL/Platform.h"
#include "Containers/UnrealString.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

class FOutputDevice
{
public:
	FOutputDevice() = default;
	FOutputDevice(const FOutputDevice&) = default;
	FOutputDevice& operator=(const FOutputDevice&) = default;
	virtual ~FOutputDevice() = default;

	virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) = 0;
	virtual void Flush() {}
	virtual void TearDown() {}
	virtual bool CanBeUsedOnAnyThread() const { return false; }

	void SetSuppressEventTag(bool bInSuppressEventTag) { bSuppressEventTag = bInSuppressEventTag; }
	bool GetSuppressEventTag() const { return bSuppressEventTag; }
	void SetAutoEmitLineTerminator(bool bInAutoEmitLineTerminator) { bAutoEmitLineTerminator = bInAutoEmitLineTerminator; }
	bool GetAutoEmitLineTerminator() const { return bAutoEmitLineTerminator; }

	void Log(const TCHAR* S) { Serialize(S, ELogVerbosity::Log, NAME_None); }
	void Log(const FString& S) { Serialize(*S, ELogVerbosity::Log, NAME_None); }
	void Log(ELogVerbosity::Type Verbosity, const TCHAR* S) { Serialize(S, Verbosity, NAME_None); }
	void Log(ELogVerbosity::Type Verbosity, const FString& S) { Serialize(*S, Verbosity, NAME_None); }
	void Log(const FName& Category, ELogVerbosity::Type Verbosity, const TCHAR* S) { Serialize(S, Verbosity, Category); }
	void Log(const FName& Category, ELogVerbosity::Type Verbosity, const FString& S) { Serialize(*S, Verbosity, Category); }

	template <typename... Types>
	void Logf(const TCHAR* Fmt, Types... Args)
	{
		Serialize(*FString::Printf(Fmt, Args...), ELogVerbosity::Log, NAME_None);
	}

	template <typename... Types>
	void Logf(ELogVerbosity::Type Verbosity, const TCHAR* Fmt, Types... Args)
	{
		Serialize(*FString::Printf(Fmt, Args...), Verbosity, NAME_None);
	}

	template <typename... Types>
	void CategorizedLogf(const FName& Category, ELogVerbosity::Type Verbosity, const TCHAR* Fmt, Types... Args)
	{
		Serialize(*FString::Printf(Fmt, Args...), Verbosity, Category);
	}

protected:
	bool bSuppressEventTag = false;
	bool bAutoEmitLineTerminator = true;
};

// Drops everything.
class FOutputDeviceNull : public FOutputDevice
{
public:
	virtual void Serialize(const TCHAR*, ELogVerbosity::Type, const FName&) override {}
};

// Collects everything into one string, as the engine's does: messages run together unless the line
// terminator is switched on, and the string starts out as the given text.
class FStringOutputDevice : public FString, public FOutputDevice
{
public:
	FStringOutputDevice(const TCHAR* OutputDeviceName = TEXT(""))
		: FString(OutputDeviceName)
	{
		bAutoEmitLineTerminator = false;
	}

	virtual void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName&) override
	{
		FString::Append(V);
		if (bAutoEmitLineTerminator)
		{
			FString::AppendChar('\n');
		}
	}

	FString& GetString() { return *this; }
	const FString& GetString() const { return *this; }
};

// Keeps each message apart, with its verbosity and category; what tests want to look at.
class FOutputDeviceCollector : public FOutputDevice
{
public:
	struct FMessage
	{
		FString Text;
		ELogVerbosity::Type Verbosity;
		FName Category;
	};

	virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
	{
		Messages.Add(FMessage{ FString(V), Verbosity, Category });
	}

	int32 Num() const { return Messages.Num(); }
	bool IsEmpty() const { return Messages.Num() == 0; }
	void Reset() { Messages.Reset(); }
	// True if some message contains the given part (ignoring case).
	bool Contains(const TCHAR* Part) const
	{
		for (const FMessage& Message : Messages)
		{
			if (Message.Text.Contains(Part))
			{
				return true;
			}
		}
		return false;
	}

	TArray<FMessage> Messages;
};
