/*
 * Parses ini text into sections of ordered key/value entries and reads them back as typed values.
 * Combine loads a file, and ApplyIniText then applies its lines in order to whatever the
 * FConfigFile already holds, which is how layers stack; Read empties the file first. The operator
 * in front of a key decides whether a line replaces, appends or removes values. Values keep the
 * file and line they came from, and clears are recorded apart from the entries.
 */
#include "Misc/ConfigCacheIni.h"

#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <cstdlib>
#include <string>
#include <strings.h>

namespace
{
	/**
	 * The file's text with every line that holds a NUL byte left empty (a string ends at its first
	 * NUL, which would lose everything after it), and the numbers of those lines.
	 */
	bool ReadIniText(const FString& Filename, FString& OutText, TArray<int32>& OutRefusedLines)
	{
		TArray<uint8> Bytes;
		if (!FFileHelper::LoadFileToArray(Bytes, *Filename))
		{
			return false;
		}
		std::string Text(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<std::size_t>(Bytes.Num()));
		// A UTF-8 byte order mark would otherwise stick to the first line and stop a [Section]
		// header there from being recognised.
		if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0)
		{
			Text.erase(0, 3);
		}
		std::string Kept;
		std::size_t Start = 0;
		// The <= lets the last line through when it has no newline; after it, Start is Text.size()
		// + 1 and the loop ends.
		for (int32 LineNumber = 1; Start <= Text.size(); ++LineNumber)
		{
			std::size_t End = Text.find('\n', Start);
			if (End == std::string::npos)
			{
				End = Text.size();
			}
			// find returns npos when no NUL follows, which is larger than any End, so the line is
			// then kept.
			if (Text.find('\0', Start) < End)
			{
				OutRefusedLines.Add(LineNumber);
			}
			else
			{
				Kept.append(Text, Start, End - Start);
			}
			if (End < Text.size())
			{
				// The newline is kept even for a refused line, so the numbers in OutRefusedLines
				// still match when ApplyIniText counts the lines again.
				Kept += '\n';
			}
			Start = End + 1;
		}
		OutText = FString(Kept.c_str());
		return true;
	}

	// Taking \r as blank also removes the carriage return that Windows line endings leave before
	// the \n.
	std::string Trim(const std::string& Text)
	{
		const char* const Blank = " \t\r\n";
		const std::size_t First = Text.find_first_not_of(Blank);
		if (First == std::string::npos)
		{
			return std::string();
		}
		const std::size_t Last = Text.find_last_not_of(Blank);
		return Text.substr(First, Last - First + 1);
	}

	// A value wrapped in one pair of quotes loses them; inside, \" and \\ stand for themselves.
	std::string UnquoteValue(const std::string& Value)
	{
		if (Value.size() < 2 || Value.front() != '"' || Value.back() != '"')
		{
			return Value;
		}
		std::string Result;
		for (std::size_t Index = 1; Index + 1 < Value.size(); ++Index)
		{
			const char Char = Value[Index];
			if (Char == '\\' && Index + 2 < Value.size() && (Value[Index + 1] == '"' || Value[Index + 1] == '\\'))
			{
				Result += Value[++Index];
				continue;
			}
			Result += Char;
		}
		return Result;
	}

	// Words such as False or Off need no case of their own, since atoi turns them into 0.
	bool ParseBool(const FString& Text)
	{
		const char* Value = *Text;
		if (strcasecmp(Value, "True") == 0 || strcasecmp(Value, "Yes") == 0 || strcasecmp(Value, "On") == 0)
		{
			return true;
		}
		return std::atoi(Value) != 0;
	}

	/** Applies ini text as a layer of File; the refused lines are named where they stand. */
	void ApplyIniText(FConfigFile& File, const FString& Buffer, const FString& SourceFile, const TArray<int32>& RefusedLines)
	{
		const std::string Text(*Buffer);
		FConfigSection* Section = nullptr;
		std::size_t Start = 0;
		int32 LineNumber = 0;
		while (Start <= Text.size())
		{
			std::size_t End = Text.find('\n', Start);
			if (End == std::string::npos)
			{
				End = Text.size();
			}
			const std::string Line = Trim(Text.substr(Start, End - Start));
			Start = End + 1;
			++LineNumber;
			// Has to come before the blank-line test: a refused line arrives empty and would
			// otherwise be skipped without a message.
			if (RefusedLines.Contains(LineNumber))
			{
				FConfigMessages::ReportOnce(SourceFile, LineNumber, FString(TEXT("the line holds a NUL byte and is ignored")));
				continue;
			}
			// Only whole lines can be comments; a ; or # after a value stays part of it.
			if (Line.empty() || Line[0] == ';' || Line[0] == '#')
			{
				continue;
			}
			if (Line.front() == '[' && Line.back() == ']')
			{
				// The pointer is renewed at each header, and nothing else in this loop adds
				// sections, so it stays usable until the next one. Reopening a section continues
				// it with its existing entries.
				Section = &File.FindOrAdd(FString(Trim(Line.substr(1, Line.size() - 2)).c_str()));
				continue;
			}
			// Splits at the first '=', so a value may contain more of them: A=B=C gives key A and
			// value B=C.
			const std::size_t Equals = Line.find('=');
			if (Section == nullptr || Equals == std::string::npos)
			{
				const TCHAR* Problem = Section == nullptr ? TEXT("line outside any [Section] is ignored") : TEXT("line without '=' is ignored");
				FConfigMessages::ReportOnce(SourceFile, LineNumber, FString(Problem));
				continue;
			}
			std::string Key = Trim(Line.substr(0, Equals));
			// Trimming comes before unquoting, so blanks inside quotes survive: Name = " a " keeps
			// the spaces around the a.
			const std::string Value = UnquoteValue(Trim(Line.substr(Equals + 1)));
			char Operator = 0;
			if (!Key.empty() && (Key[0] == '+' || Key[0] == '.' || Key[0] == '-' || Key[0] == '!'))
			{
				Operator = Key[0];
				Key = Trim(Key.substr(1));
			}
			// Catches both "=5" and a bare operator such as "+=5".
			if (Key.empty())
			{
				FConfigMessages::ReportOnce(SourceFile, LineNumber, FString(TEXT("line without a key is ignored")));
				continue;
			}
			const FName KeyName(Key.c_str());
			const FConfigValue ConfigValue(FString(Value.c_str()), SourceFile, LineNumber);
			switch (Operator)
			{
			case '+':
			{
				TArray<FString> Existing;
				Section->MultiFind(KeyName, Existing);
				// '+' adds a value only if the key lacks it, compared with case, so a layer
				// repeating a lower layer's item makes no duplicate. '.' below adds without that
				// test.
				if (!Existing.ContainsByPredicate([&ConfigValue](const FString& Other) { return Other.Equals(ConfigValue.GetValue(), ESearchCase::CaseSensitive); }))
				{
					Section->Add(KeyName, ConfigValue);
				}
				break;
			}
			case '.':
				Section->Add(KeyName, ConfigValue);
				break;
			case '-':
				// Removes the first equal value only; a value added twice with '.' needs two '-'
				// lines.
				Section->RemoveSingle(KeyName, ConfigValue.GetValue());
				break;
			case '!':
				Section->Remove(KeyName);
				// Removing the entries would leave no trace of the clear, so its place is noted
				// separately and GetKeys can still list the key.
				Section->MarkCleared(KeyName, ConfigValue);
				break;
			default:
				// A plain set replaces the key's values from lower layers and from earlier lines alike.
				Section->Remove(KeyName);
				Section->Add(KeyName, ConfigValue);
				break;
			}
		}
	}
}

// Compares the text alone, with case; the source file and line do not count.
bool FConfigValue::operator==(const FConfigValue& Other) const
{
	return SavedValue.Equals(Other.SavedValue, ESearchCase::CaseSensitive);
}

// Returns the first entry for the key, so single-value getters see the oldest one when a key has
// several. The pointer leads into Entries and may dangle once entries are added or removed.
const FConfigValue* FConfigSection::Find(FName Key) const
{
	for (const FEntry& Entry : Entries)
	{
		if (Entry.Key == Key)
		{
			return &Entry.Value;
		}
	}
	return nullptr;
}

FConfigValue* FConfigSection::Find(FName Key)
{
	for (FEntry& Entry : Entries)
	{
		if (Entry.Key == Key)
		{
			return &Entry.Value;
		}
	}
	return nullptr;
}

// Appends to OutValues without emptying it. Values come in stored order whatever bMaintainOrder
// says.
void FConfigSection::MultiFind(FName Key, TArray<FConfigValue>& OutValues, bool bMaintainOrder) const
{
	(void)bMaintainOrder;
	for (const FEntry& Entry : Entries)
	{
		if (Entry.Key == Key)
		{
			OutValues.Add(Entry.Value);
		}
	}
}

void FConfigSection::MultiFind(FName Key, TArray<FString>& OutValues, bool bMaintainOrder) const
{
	(void)bMaintainOrder;
	for (const FEntry& Entry : Entries)
	{
		if (Entry.Key == Key)
		{
			OutValues.Add(Entry.Value.GetValue());
		}
	}
}

void FConfigSection::Add(FName Key, const FConfigValue& Value)
{
	FEntry Entry;
	Entry.Key = Key;
	Entry.Value = Value;
	Entries.Add(Entry);
}

int32 FConfigSection::Remove(FName Key)
{
	int32 Removed = 0;
	// Runs backwards because RemoveAt shifts the later entries down; going forwards would skip the
	// one after each removal.
	for (int32 Index = Entries.Num() - 1; Index >= 0; --Index)
	{
		if (Entries[Index].Key == Key)
		{
			Entries.RemoveAt(Index);
			++Removed;
		}
	}
	return Removed;
}

int32 FConfigSection::RemoveSingle(FName Key, const FString& Value)
{
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		if (Entries[Index].Key == Key && Entries[Index].Value.GetValue().Equals(Value, ESearchCase::CaseSensitive))
		{
			Entries.RemoveAt(Index);
			return 1;
		}
	}
	return 0;
}

bool FConfigSection::Contains(FName Key) const
{
	return Find(Key) != nullptr;
}

// A record here does not mean the key is empty now: after !Maps=x and +Maps=A, both this and Find
// return something, since adding a value leaves Clears alone.
const FConfigValue* FConfigSection::FindClear(FName Key) const
{
	for (const FEntry& Entry : Clears)
	{
		if (Entry.Key == Key)
		{
			return &Entry.Value;
		}
	}
	return nullptr;
}

// Holds one record per key; a later clear overwrites where the earlier one stood.
void FConfigSection::MarkCleared(FName Key, const FConfigValue& Where)
{
	for (FEntry& Entry : Clears)
	{
		if (Entry.Key == Key)
		{
			Entry.Value = Where;
			return;
		}
	}
	FEntry Entry;
	Entry.Key = Key;
	Entry.Value = Where;
	Clears.Add(Entry);
}

TArray<FName> FConfigSection::GetKeys() const
{
	TArray<FName> Keys;
	for (const FEntry& Entry : Entries)
	{
		Keys.AddUnique(Entry.Key);
	}
	// Keys that were cleared and never refilled are listed after those with values; AddUnique
	// prevents a key in both arrays from appearing twice.
	for (const FEntry& Entry : Clears)
	{
		Keys.AddUnique(Entry.Key);
	}
	return Keys;
}

void FConfigSection::Empty()
{
	Entries.Empty();
	Clears.Empty();
}

// If the file cannot be read, the result is false and the previous contents are already gone.
bool FConfigFile::Read(const FString& Filename)
{
	Empty();
	return Combine(Filename);
}

// Returns false before changing anything when the file cannot be read, so layers applied earlier
// stay intact.
bool FConfigFile::Combine(const FString& Filename)
{
	FString Text;
	TArray<int32> RefusedLines;
	if (!ReadIniText(Filename, Text, RefusedLines))
	{
		return false;
	}
	const FString Source = FPaths::ConvertRelativePathToFull(Filename);
	SourceFiles.Add(Source);
	ApplyIniText(*this, Text, Source, RefusedLines);
	return true;
}

// SourceFile only labels values and messages; it is not added to SourceFiles as Combine does.
void FConfigFile::CombineFromBuffer(const FString& Buffer, const FString& SourceFile)
{
	ApplyIniText(*this, Buffer, SourceFile, TArray<int32>());
}

FConfigSection* FConfigFile::Find(const FString& SectionName)
{
	return Sections.Find(SectionName);
}

const FConfigSection* FConfigFile::Find(const FString& SectionName) const
{
	return Sections.Find(SectionName);
}

FConfigSection& FConfigFile::FindOrAdd(const FString& SectionName)
{
	return Sections.FindOrAdd(SectionName);
}

int32 FConfigFile::Remove(const FString& SectionName)
{
	return Sections.Remove(SectionName);
}

void FConfigFile::Empty()
{
	Sections.Empty();
	SourceFiles.Empty();
}

bool FConfigFile::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value) const
{
	const FConfigSection* Found = Find(FString(Section));
	const FConfigValue* Entry = Found ? Found->Find(FName(Key)) : nullptr;
	if (!Entry)
	{
		return false;
	}
	Value = Entry->GetValue();
	return true;
}

// The return value tells whether the key exists, and the parsed result goes into Value, so a key
// set to False returns true.
bool FConfigFile::GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value) const
{
	FString Text;
	if (!GetString(Section, Key, Text))
	{
		return false;
	}
	Value = ParseBool(Text);
	return true;
}

bool FConfigFile::GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value) const
{
	FString Text;
	if (!GetString(Section, Key, Text))
	{
		return false;
	}
	// Parsing stops at the first character that does not fit: "12px" gives 12 and "abc" gives 0,
	// and both still return true.
	Value = static_cast<int32>(std::strtol(*Text, nullptr, 10));
	return true;
}

bool FConfigFile::GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value) const
{
	FString Text;
	if (!GetString(Section, Key, Text))
	{
		return false;
	}
	Value = std::strtof(*Text, nullptr);
	return true;
}

bool FConfigFile::GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value) const
{
	FString Text;
	if (!GetString(Section, Key, Text))
	{
		return false;
	}
	Value = std::strtod(*Text, nullptr);
	return true;
}

// Empties Value first because MultiFind only appends; a missing section or key gives 0.
int32 FConfigFile::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Value) const
{
	Value.Empty();
	const FConfigSection* Found = Find(FString(Section));
	if (Found)
	{
		Found->MultiFind(FName(Key), Value);
	}
	return Value.Num();
}

// Collapses a key with several values into one. The new value is built without a file and line,
// since it comes from code.
void FConfigFile::SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value)
{
	FConfigSection& Found = FindOrAdd(FString(Section));
	Found.Remove(FName(Key));
	Found.Add(FName(Key), FConfigValue(FString(Value)));
}

// Stores items in the given order, duplicates included. An empty array leaves the section in place
// but the key without entries.
void FConfigFile::SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Value)
{
	FConfigSection& Found = FindOrAdd(FString(Section));
	Found.Remove(FName(Key));
	for (const FString& Item : Value)
	{
		Found.Add(FName(Key), FConfigValue(Item));
	}
}
