/*
 * Turns JSON text into module, plug-in and project descriptors, and maps host type and loading
 * phase names to enum values and back. Load reads a file and passes its text to Read, which parses
 * it, fills the fields in place and leaves the 'Modules' array to ReadModules. Scalar fields that
 * are missing or of the wrong JSON type take defaults, while broken structure, unnamed entries and
 * unknown module types or phases fail with a reason. A failed Read can leave the descriptor partly
 * filled, so its contents count only after success.
 */
#include "ModuleDescriptor.h"
#include "PluginDescriptor.h"
#include "ProjectDescriptor.h"

#include "Misc/FileHelper.h"

#include <nlohmann/json.hpp>

#include <strings.h>

namespace
{
	using FJson = nlohmann::json;

	// The position of a name is its enum value, so the order must follow the enum. The assertion
	// below compares only the counts and would not notice two swapped names.
	const TCHAR* const HostTypeNames[] = {
		TEXT("Runtime"), TEXT("RuntimeNoCommandlet"), TEXT("RuntimeAndProgram"), TEXT("CookedOnly"),
		TEXT("UncookedOnly"), TEXT("Developer"), TEXT("DeveloperTool"), TEXT("Editor"),
		TEXT("EditorNoCommandlet"), TEXT("EditorAndProgram"), TEXT("Program"), TEXT("ServerOnly"),
		TEXT("ClientOnly"), TEXT("ClientOnlyNoCommandlet"),
	};
	static_assert(UE_ARRAY_COUNT(HostTypeNames) == EHostType::Max, "one name per host type");

	const TCHAR* const LoadingPhaseNames[] = {
		TEXT("EarliestPossible"), TEXT("PostConfigInit"), TEXT("PostSplashScreen"), TEXT("PreEarlyLoadingScreen"),
		TEXT("PreLoadingScreen"), TEXT("PreDefault"), TEXT("Default"), TEXT("PostDefault"),
		TEXT("PostEngineInit"), TEXT("None"),
	};
	static_assert(UE_ARRAY_COUNT(LoadingPhaseNames) == ELoadingPhase::Max, "one name per loading phase");

	// Compares without regard to case and returns the index of the match as the enum value:
	// "editor" matches "Editor" at index 7 of HostTypeNames. Null text matches nothing and gives
	// NotFound.
	template <typename EnumType, SIZE_T Count>
	EnumType FindByName(const TCHAR* const (&Names)[Count], const TCHAR* Text, EnumType NotFound)
	{
		for (SIZE_T Index = 0; Index < Count; ++Index)
		{
			if (Text && strcasecmp(Names[Index], Text) == 0)
			{
				return static_cast<EnumType>(Index);
			}
		}
		return NotFound;
	}

	FString ReadString(const FJson& Object, const char* Field)
	{
		const auto It = Object.find(Field);
		return It != Object.end() && It->is_string() ? FString(It->get<std::string>().c_str()) : FString();
	}

	bool ReadBool(const FJson& Object, const char* Field, bool bDefault)
	{
		const auto It = Object.find(Field);
		return It != Object.end() && It->is_boolean() ? It->get<bool>() : bDefault;
	}

	// Accepts JSON integers only; 3.0 or "3" yields the default.
	int32 ReadInt(const FJson& Object, const char* Field, int32 Default)
	{
		const auto It = Object.find(Field);
		return It != Object.end() && It->is_number_integer() ? It->get<int32>() : Default;
	}

	bool ParseObject(const FString& Text, FJson& OutObject, FString& OutFailReason)
	{
		// The last argument turns parse exceptions off, so malformed text produces a discarded
		// value that the next test catches. Valid JSON of another kind, such as an array, is
		// rejected there as well.
		OutObject = FJson::parse(std::string(*Text), nullptr, false);
		if (OutObject.is_discarded() || !OutObject.is_object())
		{
			OutFailReason = FString(TEXT("the descriptor is not a JSON object"));
			return false;
		}
		return true;
	}

	bool ReadModules(const FJson& Object, TArray<FModuleDescriptor>& OutModules, FString& OutFailReason)
	{
		// Emptied first so that reading into a used descriptor does not add to its old modules.
		OutModules.Empty();
		const auto It = Object.find("Modules");
		// The array is optional: a descriptor without it has no modules and is still valid.
		if (It == Object.end())
		{
			return true;
		}
		if (!It->is_array())
		{
			OutFailReason = FString(TEXT("'Modules' is not an array"));
			return false;
		}
		for (const FJson& Entry : *It)
		{
			// An entry that is not an object gets an empty name, and so fails in the same way as
			// one without a 'Name'.
			const FString Name = Entry.is_object() ? ReadString(Entry, "Name") : FString();
			if (Name.IsEmpty())
			{
				OutFailReason = FString(TEXT("a module has no 'Name'"));
				return false;
			}
			FModuleDescriptor Module;
			Module.Name = FName(*Name);
			const FString Type = ReadString(Entry, "Type");
			// A missing or non-string 'Type' means Runtime. Max can therefore only come from text
			// that names no known type, which is why it serves as the error mark; 'LoadingPhase'
			// below works alike.
			Module.Type = Type.IsEmpty() ? EHostType::Runtime : EHostType::FromString(*Type);
			if (Module.Type == EHostType::Max)
			{
				OutFailReason = FString(TEXT("module '")) + Name + TEXT("' has an unknown 'Type' '") + Type + TEXT("'");
				return false;
			}
			const FString Phase = ReadString(Entry, "LoadingPhase");
			Module.LoadingPhase = Phase.IsEmpty() ? ELoadingPhase::Default : ELoadingPhase::FromString(*Phase);
			if (Module.LoadingPhase == ELoadingPhase::Max)
			{
				OutFailReason = FString(TEXT("module '")) + Name + TEXT("' has an unknown 'LoadingPhase' '") + Phase + TEXT("'");
				return false;
			}
			OutModules.Add(Module);
		}
		return true;
	}

	bool LoadText(const FString& FileName, FString& OutText, FString& OutFailReason)
	{
		if (!FFileHelper::LoadFileToString(OutText, *FileName))
		{
			OutFailReason = FString(TEXT("the file cannot be read"));
			return false;
		}
		return true;
	}
}

EHostType::Type EHostType::FromString(const TCHAR* Text)
{
	return FindByName(HostTypeNames, Text, EHostType::Max);
}

const TCHAR* EHostType::ToString(Type Value)
{
	// Max and values outside the table give an empty string instead of reading past the array.
	return Value >= 0 && Value < EHostType::Max ? HostTypeNames[Value] : TEXT("");
}

ELoadingPhase::Type ELoadingPhase::FromString(const TCHAR* Text)
{
	return FindByName(LoadingPhaseNames, Text, ELoadingPhase::Max);
}

const TCHAR* ELoadingPhase::ToString(Type Value)
{
	return Value >= 0 && Value < ELoadingPhase::Max ? LoadingPhaseNames[Value] : TEXT("");
}

bool FModuleDescriptor::IsLoadedInGame() const
{
	switch (Type)
	{
	case EHostType::Runtime:
	case EHostType::RuntimeNoCommandlet:
	case EHostType::RuntimeAndProgram:
	case EHostType::CookedOnly:
	case EHostType::ServerOnly:
	case EHostType::ClientOnly:
	case EHostType::ClientOnlyNoCommandlet:
		return true;
	// Editor, developer, program and uncooked-only types land here. A new host type also stays
	// unloaded in the game until it is added to the cases above.
	default:
		return false;
	}
}

bool FPluginDescriptor::Read(const FString& Text, FString& OutFailReason)
{
	FJson Object;
	if (!ParseObject(Text, Object, OutFailReason))
	{
		return false;
	}
	FileVersion = ReadInt(Object, "FileVersion", 3);
	Version = ReadInt(Object, "Version", 1);
	VersionName = ReadString(Object, "VersionName");
	FriendlyName = ReadString(Object, "FriendlyName");
	Description = ReadString(Object, "Description");
	Category = ReadString(Object, "Category");
	CreatedBy = ReadString(Object, "CreatedBy");
	bCanContainContent = ReadBool(Object, "CanContainContent", false);
	bIsBetaVersion = ReadBool(Object, "IsBetaVersion", false);
	bInstalled = ReadBool(Object, "Installed", false);
	// A plug-in that does not mention this field counts as enabled by default.
	bEnabledByDefault = ReadBool(Object, "EnabledByDefault", true);
	return ReadModules(Object, Modules, OutFailReason);
}

bool FPluginDescriptor::Load(const FString& FileName, FString& OutFailReason)
{
	FString Text;
	// The short circuit keeps the reason set by LoadText when the file cannot be read, as Read is
	// then not called.
	return LoadText(FileName, Text, OutFailReason) && Read(Text, OutFailReason);
}

bool FProjectDescriptor::Read(const FString& Text, FString& OutFailReason)
{
	FJson Object;
	if (!ParseObject(Text, Object, OutFailReason))
	{
		return false;
	}
	FileVersion = ReadInt(Object, "FileVersion", 3);
	EngineAssociation = ReadString(Object, "EngineAssociation");
	Category = ReadString(Object, "Category");
	Description = ReadString(Object, "Description");
	Plugins.Empty();
	const auto PluginsIt = Object.find("Plugins");
	if (PluginsIt != Object.end())
	{
		if (!PluginsIt->is_array())
		{
			OutFailReason = FString(TEXT("'Plugins' is not an array"));
			return false;
		}
		for (const FJson& Entry : *PluginsIt)
		{
			FPluginReferenceDescriptor Reference;
			Reference.Name = Entry.is_object() ? ReadString(Entry, "Name") : FString();
			if (Reference.Name.IsEmpty())
			{
				OutFailReason = FString(TEXT("a plug-in reference has no 'Name'"));
				return false;
			}
			// Listing a plug-in without 'Enabled' turns it on.
			Reference.bEnabled = ReadBool(Entry, "Enabled", true);
			Plugins.Add(Reference);
		}
	}
	// Runs last, so a bad 'Plugins' array returns before Modules is touched.
	return ReadModules(Object, Modules, OutFailReason);
}

bool FProjectDescriptor::Load(const FString& FileName, FString& OutFailReason)
{
	FString Text;
	return LoadText(FileName, Text, OutFailReason) && Read(Text, OutFailReason);
}

// Gives 1 for enabled, 0 for disabled and -1 for not listed, so that a caller can tell an explicit
// "off" from silence. Case is ignored, and the first of several matching references decides.
int32 FProjectDescriptor::FindPluginState(const FString& PluginName) const
{
	for (const FPluginReferenceDescriptor& Reference : Plugins)
	{
		if (Reference.Name.Equals(PluginName, ESearchCase::IgnoreCase))
		{
			return Reference.bEnabled ? 1 : 0;
		}
	}
	return -1;
}
