#include "Loading/AssetLoader.h"
#include "Loading/AssetFile.h"
#include "Loading/AssetPropertyFill.h"
#include "Loading/AssetReferences.h"
#include "Loading/LoadOrder.h"
#include "Misc/FileHelper.h"
#include "Misc/PackageName.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include <cstdio>

namespace UE::CoreUObject::Loading
{
	namespace
	{
		/** "Class'/Game/A.A'" and "\"/Game/A.A\"" read as "/Game/A.A". */
		FString StripDecoration(const FString& Path)
		{
			FString Result = Path;
			Result.TrimStartAndEndInline();
			int32 Quote = INDEX_NONE;
			if (Result.EndsWith(TEXT("'")) && Result.FindChar('\'', Quote) && Quote < Result.Len() - 1)
			{
				Result = Result.Mid(Quote + 1, Result.Len() - Quote - 2);
			}
			if (Result.Len() >= 2 && Result.StartsWith(TEXT("\"")) && Result.EndsWith(TEXT("\"")))
			{
				Result = Result.Mid(1, Result.Len() - 2);
			}
			return Result;
		}

		/**
		 * Says once per path that it names nothing that loads: code asks again for what it did not
		 * get (a sound for every piece of a collapse), and the answer does not change by asking. A
		 * file that does not read is said again, as it is read again.
		 */
		void ReportNotLoadingOnce(const FString& ObjectPath, const FString& File, const FString& Message)
		{
			static TSet<FString> Reported;
			bool bAlreadyReported = false;
			Reported.Add(ObjectPath.ToLower(), &bAlreadyReported);
			if (!bAlreadyReported)
			{
				ReportAssetProblem(File, 0, Message);
			}
		}

		/** An asset between its creation and its PostLoad, with the assets it refers to. */
		struct FLoadNode
		{
			FString PackageName;
			FString Filename;
			FAssetFile File;
			UObject* Object = nullptr;
			TArray<int32> Dependencies;
			/** Per entry: the paths in it that resolve to nothing, to be read as None. */
			TArray<TArray<FReferenceToken>> Dangling;
			/** Why they do, said with the fill's messages in line order. */
			TArray<FAssetLineMessage> Messages;
		};

		/**
		 * One load request: every asset it reaches is created first (so that references within a
		 * cycle find their objects), then all are filled and post-loaded, dependencies first.
		 */
		class FLoadSession
		{
		public:
			UObject* Load(const FString& PackageName, const FString& ObjectPath, bool bQuiet)
			{
				FString Why;
				const int32 Root = Discover(PackageName, Why);
				if (Root == INDEX_NONE)
				{
					if (!bQuiet && !Why.IsEmpty())
					{
						ReportNotLoadingOnce(ObjectPath, ExpectedFile(PackageName), FString::Printf(TEXT("cannot load '%s': %s"), *ObjectPath, *Why));
					}
					return nullptr;
				}
				TArray<TArray<int32>> Dependencies;
				for (const FLoadNode& Node : Nodes)
				{
					Dependencies.Add(Node.Dependencies);
				}
				const TArray<int32> Order = DependencyOrder(Dependencies);
				for (const int32 Index : Order)
				{
					FLoadNode& Node = Nodes[Index];
					FillAssetProperties(Node.Object, Node.File, Node.Dangling, MoveTemp(Node.Messages), Node.Filename);
					Node.Object->ClearFlags(RF_NeedLoad);
				}
				for (const int32 Node : Order)
				{
					UObject* Object = Nodes[Node].Object;
					Object->ClearFlags(RF_NeedPostLoad);
					Object->PostLoad();
					Object->SetFlags(RF_LoadCompleted);
				}
				UObject* Found = StaticFindObject(UObject::StaticClass(), nullptr, *ObjectPath);
				if (!Found && !bQuiet)
				{
					ReportNotLoadingOnce(ObjectPath, Nodes[Root].Filename, FString::Printf(TEXT("the package holds '%s', not '%s'"), *Nodes[Root].Object->GetName(), *FPackageName::ObjectPathToObjectName(ObjectPath)));
				}
				return Found;
			}

		private:
			static FString ExpectedFile(const FString& PackageName)
			{
				FString Filename;
				return FPackageName::TryConvertLongPackageNameToFilename(PackageName, Filename, FPackageName::GetAssetPackageExtension()) ? Filename : PackageName;
			}

			/** The node of the package, created with its object and the nodes it refers to; INDEX_NONE with a reason. */
			int32 Discover(const FString& PackageName, FString& OutWhy)
			{
				if (const int32* Known = NodeIndex.Find(PackageName.ToLower()))
				{
					return *Known;
				}
				FString Filename;
				if (!FPackageName::TryConvertLongPackageNameToFilename(PackageName, Filename, FPackageName::GetAssetPackageExtension()))
				{
					OutWhy = FString::Printf(TEXT("no content is mounted at '%s'"), *PackageName);
					return INDEX_NONE;
				}
				TArray<uint8> Bytes;
				if (!FFileHelper::LoadFileToArray(Bytes, *Filename))
				{
					OutWhy = FString::Printf(TEXT("there is no file %s"), *Filename);
					return INDEX_NONE;
				}
				FLoadNode Node;
				Node.PackageName = PackageName;
				Node.Filename = Filename;
				FAssetParseError Error;
				const bool bParsed = ParseAssetText(Bytes, Node.File, Error);
				for (const int32 Line : Node.File.RefusedLines)
				{
					const FString Refused(TEXT("the line holds a NUL byte and is skipped"));
					if (bParsed)
					{
						Node.Messages.Add(FAssetLineMessage{Line, Refused});
					}
					else if (Line < Error.Line)
					{
						ReportAssetProblem(Filename, Line, Refused);
					}
				}
				if (!bParsed)
				{
					ReportAssetProblem(Filename, Error.Line, Error.Message);
					OutWhy.Empty();
					return INDEX_NONE;
				}
				UClass* Class = Cast<UClass>(StaticFindObject(UClass::StaticClass(), nullptr, *StripDecoration(Node.File.ClassPath)));
				if (!Class || Class->HasAnyClassFlags(CLASS_Abstract))
				{
					ReportAssetProblem(Filename, Node.File.ClassLine, FString::Printf(Class ? TEXT("the class '%s' is abstract") : TEXT("there is no class '%s'"), *Node.File.ClassPath));
					OutWhy.Empty();
					return INDEX_NONE;
				}
				// Types are made by the reflection runtime, never by content; an asset made as one
				// would be a class without a constructor that a later file could name.
				if (!Class->ClassConstructor || Class->IsChildOf(UField::StaticClass()))
				{
					ReportAssetProblem(Filename, Node.File.ClassLine, FString::Printf(TEXT("the class '%s' is not one an asset can be"), *Node.File.ClassPath));
					OutWhy.Empty();
					return INDEX_NONE;
				}
				UPackage* Package = CreatePackage(*PackageName);
				const FName ObjectName(*FPackageName::GetLongPackageAssetName(PackageName));
				Node.Object = NewObject<UObject>(Package, Class, ObjectName, (EObjectFlags)(RF_Public | RF_Standalone | RF_WasLoaded | RF_NeedLoad | RF_NeedPostLoad));
				const int32 Index = Nodes.Add(MoveTemp(Node));
				NodeIndex.Add(PackageName.ToLower(), Index);
				DiscoverReferences(Index);
				return Index;
			}

			void DiscoverReferences(int32 Index)
			{
				UClass* Class = Nodes[Index].Object->GetClass();
				const int32 NumEntries = Nodes[Index].File.Entries.Num();
				Nodes[Index].Dangling.SetNum(NumEntries);
				for (int32 EntryIndex = 0; EntryIndex < NumEntries; ++EntryIndex)
				{
					const FAssetEntry Entry = Nodes[Index].File.Entries[EntryIndex];
					const FProperty* Property = Class->FindPropertyByName(FName(*Entry.Key));
					if (!HasHardReference(Property))
					{
						continue;
					}
					TArray<FReferenceToken> Tokens;
					FindReferenceTokens(Entry.Value, Tokens);
					for (const FReferenceToken& Token : Tokens)
					{
						FString Why;
						int32 Dependency = Resolve(Token.Path, Why);
						// An object of another class cannot stand there: like a path that names nothing, it
						// reads as None at its own line, and the rest of the value still loads.
						if (Dependency >= 0 || Dependency == InMemory)
						{
							const FString Element = Entry.bAppend ? FString(TEXT("(")) + Entry.Value + TEXT(")") : Entry.Value;
							const UClass* Expected = ReferenceClassAt(Property, Element, Token.Start + (Entry.bAppend ? 1 : 0));
							const UObject* Found = StaticLoadObject(UObject::StaticClass(), nullptr, *Token.Path, nullptr, LOAD_Quiet);
							if (Expected && Found && !Found->IsA(Expected))
							{
								Why = FString::Printf(TEXT("a %s, not a %s"), *Found->GetClass()->GetName(), *Expected->GetName());
								Dependency = INDEX_NONE;
							}
						}
						// Resolving may add nodes and move the array: index it, never hold a reference into it.
						if (Dependency >= 0)
						{
							Nodes[Index].Dependencies.AddUnique(Dependency);
						}
						else if (!Why.IsEmpty() || Dependency == ParseFailed)
						{
							Nodes[Index].Messages.Add(FAssetLineMessage{Entry.Line, FString::Printf(TEXT("'%s' refers to '%s' (%s); it reads as None"), *Entry.Key, *Token.Path, Why.IsEmpty() ? TEXT("its file does not read") : *Why)});
							Nodes[Index].Dangling[EntryIndex].Add(Token);
						}
					}
				}
			}

			static constexpr int32 InMemory = -2;
			static constexpr int32 ParseFailed = -3;

			/** A node index, InMemory, or INDEX_NONE / ParseFailed when the path names nothing. */
			int32 Resolve(const FString& ObjectPath, FString& OutWhy)
			{
				const FString PackageName = FPackageName::ObjectPathToPackageName(ObjectPath);
				if (const int32* Known = NodeIndex.Find(PackageName.ToLower()))
				{
					if (StaticFindObject(UObject::StaticClass(), nullptr, *ObjectPath))
					{
						return *Known;
					}
					OutWhy = FString::Printf(TEXT("%s holds '%s'"), *Nodes[*Known].Filename, *Nodes[*Known].Object->GetName());
					return INDEX_NONE;
				}
				if (StaticFindObject(UObject::StaticClass(), nullptr, *ObjectPath))
				{
					return InMemory;
				}
				if (!FPackageName::IsValidLongPackageName(PackageName))
				{
					OutWhy = TEXT("not an object path");
					return INDEX_NONE;
				}
				const int32 Node = Discover(PackageName, OutWhy);
				if (Node == INDEX_NONE)
				{
					return OutWhy.IsEmpty() ? ParseFailed : INDEX_NONE;
				}
				if (!StaticFindObject(UObject::StaticClass(), nullptr, *ObjectPath))
				{
					OutWhy = FString::Printf(TEXT("%s holds '%s'"), *Nodes[Node].Filename, *Nodes[Node].Object->GetName());
					return INDEX_NONE;
				}
				return Node;
			}

			TArray<FLoadNode> Nodes;
			TMap<FString, int32> NodeIndex;
		};
	}

	UObject* LoadAssetObject(const FString& ObjectPath, bool bQuiet)
	{
		const FString Path = StripDecoration(ObjectPath);
		if (Path.IsEmpty() || Path.Equals(TEXT("None"), ESearchCase::IgnoreCase))
		{
			return nullptr;
		}
		const FString PackageName = FPackageName::ObjectPathToPackageName(Path);
		const FString FullPath = PackageName.Len() < Path.Len() ? Path : PackageName + TEXT(".") + FPackageName::GetLongPackageAssetName(PackageName);
		if (UObject* Existing = StaticFindObject(UObject::StaticClass(), nullptr, *FullPath))
		{
			return Existing;
		}
		if (!FPackageName::IsValidLongPackageName(PackageName))
		{
			if (!bQuiet)
			{
				ReportNotLoadingOnce(Path, Path, TEXT("cannot load: not an object path"));
			}
			return nullptr;
		}
		FLoadSession Session;
		return Session.Load(PackageName, FullPath, bQuiet);
	}

	void ReportAssetProblem(const FString& File, int32 Line, const FString& Message)
	{
		if (Line > 0)
		{
			std::fprintf(stderr, "%s:%d: %s\n", *File, Line, *Message);
		}
		else
		{
			std::fprintf(stderr, "%s: %s\n", *File, *Message);
		}
	}
}
