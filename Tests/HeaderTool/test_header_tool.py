"""Unit tests of the header tool's reader and writers; run with `python3 -m unittest` from this folder."""

import os
import sys
import tempfile
import textwrap
import unittest

ToolDir = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'Platform', 'HeaderTool')
sys.path.insert(0, os.path.abspath(ToolDir))

import HeaderTool  # noqa: E402
from HtErrors import FHeaderError  # noqa: E402
from HtHeaderWriter import FHeaderWriter  # noqa: E402
from HtModuleWriter import FModuleWriter  # noqa: E402
from HtParser import ParseHeaderText  # noqa: E402

PRELUDE = '#pragma once\n#include "CoreMinimal.h"\n#include "Test.generated.h"\n'


def Parse(Body, Name='Test.h'):
	return ParseHeaderText(Name, Name, 'M', PRELUDE + textwrap.dedent(Body))


def ParseStruct(Members):
	Header = Parse('USTRUCT()\nstruct FS\n{\n\tGENERATED_BODY()\n%s\n};\n' % textwrap.dedent(Members))
	return Header.Structs[0]


def ParseClass(Members, Specifiers=''):
	Header = Parse('UCLASS(%s)\nclass UC : public UObject\n{\n\tGENERATED_BODY()\npublic:\n%s\n};\n' % (Specifiers, textwrap.dedent(Members)))
	return Header.Classes[0]


def FunctionOf(Declaration):
	return ParseClass(Declaration).Functions[0]


class FReadingTests(unittest.TestCase):
	def test_text_that_is_not_code_declares_nothing(self):
		Header = Parse('''
			// UCLASS() class UInComment : public UObject { GENERATED_BODY() };
			/* USTRUCT() struct FInBlock { GENERATED_BODY() }; */
			#define UCLASS(...) \\
				something GENERATED_BODY()
			static const char* Text = "UENUM() enum class EInString : uint8 { A };";
			static const char Quote = '"';
		''')
		self.assertFalse(Header.bHasReflectedTypes)

	def test_conditional_blocks_follow_the_build(self):
		Cases = [
			('#if CPP\nUPROPERTY()\nint32 A;\n#endif', []),
			('#if !CPP\nUPROPERTY()\nint32 A;\n#endif', ['A']),
			('#if CPP\nUPROPERTY()\nint32 A;\n#else\nUPROPERTY()\nint32 B;\n#endif', ['B']),
			('#if !CPP\nUPROPERTY()\nint32 A;\n#else\nUPROPERTY()\nint32 B;\n#endif', ['A']),
			('#if WITH_EDITORONLY_DATA\nUPROPERTY()\nint32 A;\n#endif\nUPROPERTY()\nint32 B;', ['B']),
			('#if 0\nUPROPERTY()\nint32 A;\n#if 1\nUPROPERTY()\nint32 B;\n#endif\n#endif', []),
			('#ifdef SOMETHING\nUPROPERTY()\nint32 A;\n#endif', ['A']),
		]
		for Members, Expected in Cases:
			with self.subTest(Members=Members):
				self.assertEqual([Property.Name for Property in ParseStruct(Members).Properties], Expected)

	def test_member_types_are_kept_whole(self):
		Cases = [
			('TMap<FName, TArray<int32>> Groups;', 'Groups', 'TMap<FName, TArray<int32>>', ''),
			('class UObject* Target = nullptr;', 'Target', 'class UObject*', ''),
			('TEnumAsByte<ECollisionChannel> Channel;', 'Channel', 'TEnumAsByte<ECollisionChannel>', ''),
			('float Scores[4];', 'Scores', 'float', '4'),
			('int32 Slots[MAX_SLOTS] = {};', 'Slots', 'int32', 'MAX_SLOTS'),
			('FLinearColor Accent = FLinearColor(0.36f, 0.62f, 0.86f, 1.0f);', 'Accent', 'FLinearColor', ''),
			('int32 Count{ 3 };', 'Count', 'int32', ''),
			('TArray<TSoftObjectPtr<UObject>> Assets;', 'Assets', 'TArray<TSoftObjectPtr<UObject>>', ''),
			('const UObject* Source;', 'Source', 'const UObject*', ''),
		]
		for Declaration, Name, Type, Dimension in Cases:
			with self.subTest(Declaration=Declaration):
				Property = ParseStruct('UPROPERTY()\n' + Declaration).Properties[0]
				self.assertEqual((Property.Name, Property.CppType, Property.ArrayDim), (Name, Type, Dimension))

	def test_ordinary_members_do_not_hide_the_reflected_ones(self):
		# Each form sits between two properties, in a struct and in a class, so a form that swallows or
		# misreads what follows it shows up as a missing or renamed property.
		Forms = [
			'bool operator==(const FS& Other) const { return A == Other.A && (B || C); }',
			'bool operator!=(const FS& Other) const { return !(*this == Other); }',
			'bool operator<(const FS& Other) const { return A < Other.A; }',
			'int32 operator[](int32 Index) const { return Values[Index]; }',
			'int32 operator()(int32 Value) const { return Value * 2; }',
			'FS& operator=(const FS&) = default;',
			'explicit operator bool() const { return A != 0; }',
			'friend bool operator==(const FS& L, const FS& R) { return L.A == R.A; }',
			'friend uint32 GetTypeHash(const FS& Value) { return uint32(Value.A); }',
			'friend struct FOther;',
			'FS() : A(1), B(TEXT("x")) {}',
			'FS(int32 In) noexcept : A{In}, B{}, C(In > 0 ? 1 : 2) { if (In > 0) { Text = ")"; } }',
			"char Close() const { return ')'; }",
			"bool IsOpen(char Ch) const { return Ch == '(' || Ch == '[' || Ch == '{'; }",
			'const TCHAR* Brackets() const { return TEXT("{([") R"x()])x"; }',
			'void Each() const { auto Add = [this](int32 V) { return V + A; }; Add(1); }',
			'TFunction<int32(int32)> Op = [](int32 V) { return V + 1; };',
			'template <typename T> T* As() const { return static_cast<T*>(Find(T::StaticClass())); }',
			'template <typename T, int32 N = (sizeof(T) > 4 ? 2 : 1)> static int32 Count() { return N; }',
			'int32 X{3};',
			'FVector V = FVector(1, 2, 3);',
			'int32 Table[3] = {1, 2, 3};',
			'static constexpr int32 MaxCount = (1 << 4) - 1;',
			'static constexpr const TCHAR* Name = TEXT("S");',
			'enum class EInner : uint8 { One, Two = (1 << 1) };',
			'struct FInner { int32 Z = 0; bool operator==(const FInner& O) const { return Z == O.Z; } };',
			'using FAlias = TMap<FName, TArray<int32>>;',
			'typedef TArray<int32> FList;',
			'static_assert(sizeof(int32) == 4, "int32 (\\"four\\" bytes)");',
		]
		Members = 'UPROPERTY()\nint32 Before = (2);\n%s\nUPROPERTY()\nTArray<int32> After;'
		for Form in Forms:
			with self.subTest(Kind='struct', Form=Form):
				Struct = ParseStruct(Members % Form)
				self.assertEqual([(Property.Name, Property.CppType) for Property in Struct.Properties],
					[('Before', 'int32'), ('After', 'TArray<int32>')])
			with self.subTest(Kind='class', Form=Form):
				Class = ParseClass((Members % Form.replace('FS', 'UC')) + '\nUFUNCTION(BlueprintCallable)\nint32 Score(int32 Base) const;')
				self.assertEqual([(Property.Name, Property.CppType) for Property in Class.Properties],
					[('Before', 'int32'), ('After', 'TArray<int32>')])
				self.assertEqual([(Function.Name, [Param.Name for Param in Function.Params]) for Function in Class.Functions],
					[('Score', ['Base'])])

	def test_constructor_initialiser_lists_are_not_declarations(self):
		Cases = [
			('UC() : Count(3), Name{TEXT("n")} {}', (True, False)),
			('UC(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer), Count{2} {}', (False, True)),
			# A delegating call to another constructor in the list is not a second constructor.
			('UC(int32 Seed);\nUC() : UC(FObjectInitializer::Get().GetSeed()) {}', (True, False)),
		]
		for Members, Wanted in Cases:
			with self.subTest(Members=Members):
				Class = ParseClass(Members + '\nUFUNCTION()\nvoid Run();')
				self.assertEqual((Class.bDefaultConstructor, Class.bObjectInitializerConstructor), Wanted)
				self.assertEqual([Function.Name for Function in Class.Functions], ['Run'])

	def test_property_specifiers_set_flags_and_metadata(self):
		Cases = [
			('EditAnywhere, BlueprintReadWrite', {'CPF_Edit', 'CPF_BlueprintVisible'}),
			('VisibleAnywhere, BlueprintReadOnly', {'CPF_Edit', 'CPF_EditConst', 'CPF_BlueprintVisible', 'CPF_BlueprintReadOnly'}),
			('EditDefaultsOnly', {'CPF_Edit', 'CPF_DisableEditOnInstance'}),
			('VisibleInstanceOnly', {'CPF_Edit', 'CPF_EditConst', 'CPF_DisableEditOnTemplate'}),
			('config, globalconfig', {'CPF_Config', 'CPF_GlobalConfig'}),
			('Transient, SaveGame, AdvancedDisplay', {'CPF_Transient', 'CPF_SaveGame', 'CPF_AdvancedDisplay'}),
			('Replicated', {'CPF_Net'}),
			('ReplicatedUsing = OnRep_Health', {'CPF_Net', 'CPF_RepNotify'}),
			('NotReplicated', {'CPF_RepSkip'}),
			('Instanced', {'CPF_InstancedReference', 'CPF_ExportObject'}),
			('Export', {'CPF_ExportObject'}),
			('BlueprintAssignable', {'CPF_BlueprintAssignable'}),
		]
		for Specifiers, Flags in Cases:
			with self.subTest(Specifiers=Specifiers):
				Property = ParseClass('UPROPERTY(%s)\nint32 Value;' % Specifiers).Properties[0]
				self.assertEqual(set(Property.Flags), Flags)
		Property = ParseClass('// Health left.\nUPROPERTY(ReplicatedUsing = OnRep_Health, Category = "Combat|Health", '
			'meta = (ClampMin = "0", ClampMax = 100, EditCondition))\nfloat Health;').Properties[0]
		self.assertEqual(Property.RepNotify, 'OnRep_Health')
		self.assertEqual(Property.Meta, {'Category': 'Combat|Health', 'ClampMin': '0', 'ClampMax': '100', 'EditCondition': '',
			'ToolTip': 'Health left.'})

	def test_class_specifiers_set_flags_config_and_metadata(self):
		Cases = [
			('config = Game, defaultconfig', {'CLASS_Config', 'CLASS_DefaultConfig'}, 'Game', {}),
			('Config=Engine, globaluserconfig', {'CLASS_Config', 'CLASS_GlobalUserConfig'}, 'Engine', {}),
			('Abstract, EditInlineNew, DefaultToInstanced', {'CLASS_Abstract', 'CLASS_EditInlineNew', 'CLASS_DefaultToInstanced'}, '', {}),
			('Transient, NotPlaceable, HideDropdown, MinimalAPI', {'CLASS_Transient', 'CLASS_NotPlaceable', 'CLASS_HideDropDown', 'CLASS_MinimalAPI'}, '', {}),
			('Blueprintable', set(), '', {'IsBlueprintBase': 'true', 'BlueprintType': 'true'}),
			('BlueprintType, NotBlueprintable', set(), '', {'IsBlueprintBase': 'false'}),
			('ClassGroup = (Tavrin, Building), meta = (DisplayName = "Tool")', set(), '', {'ClassGroupNames': 'Tavrin Building', 'DisplayName': 'Tool'}),
		]
		for Specifiers, Flags, Config, Meta in Cases:
			with self.subTest(Specifiers=Specifiers):
				Class = ParseClass('', Specifiers)
				self.assertEqual((set(Class.Flags), Class.ConfigName, Class.Meta), (Flags, Config, Meta))

	def test_function_declarations_set_flags(self):
		Cases = [
			('UFUNCTION(BlueprintCallable)\nvoid Run();', {'FUNC_Native', 'FUNC_BlueprintCallable', 'FUNC_Public'}),
			('UFUNCTION(BlueprintCallable)\nint32 Count() const;', {'FUNC_Native', 'FUNC_BlueprintCallable', 'FUNC_BlueprintPure', 'FUNC_Const', 'FUNC_Public'}),
			('UFUNCTION(BlueprintCallable, BlueprintPure = false)\nint32 Count() const;', {'FUNC_Native', 'FUNC_BlueprintCallable', 'FUNC_Const', 'FUNC_Public'}),
			('UFUNCTION(BlueprintPure)\nstatic int32 Twice(int32 V = 2);', {'FUNC_Native', 'FUNC_BlueprintCallable', 'FUNC_BlueprintPure', 'FUNC_Static', 'FUNC_HasDefaults', 'FUNC_Public'}),
			('UFUNCTION(BlueprintNativeEvent)\nvoid OnHit(int32& OutDamage);', {'FUNC_Native', 'FUNC_Event', 'FUNC_BlueprintEvent', 'FUNC_HasOutParms', 'FUNC_Public'}),
			('UFUNCTION(BlueprintImplementableEvent)\nvoid OnSeen();', {'FUNC_Event', 'FUNC_BlueprintEvent', 'FUNC_Public'}),
			('UFUNCTION(Server, Reliable, WithValidation)\nvoid ServerUse(int32 Id);', {'FUNC_Net', 'FUNC_Native', 'FUNC_Event', 'FUNC_NetServer', 'FUNC_NetReliable', 'FUNC_NetValidate', 'FUNC_Public'}),
			('UFUNCTION(Client, Unreliable)\nvoid ClientShow();', {'FUNC_Net', 'FUNC_Native', 'FUNC_Event', 'FUNC_NetClient', 'FUNC_Public'}),
			('UFUNCTION(NetMulticast, Reliable)\nvoid MulticastBoom();', {'FUNC_Net', 'FUNC_Native', 'FUNC_Event', 'FUNC_NetMulticast', 'FUNC_NetReliable', 'FUNC_Public'}),
			('UFUNCTION(BlueprintAuthorityOnly, BlueprintCosmetic, Exec)\nvoid Cheat();', {'FUNC_Native', 'FUNC_BlueprintAuthorityOnly', 'FUNC_BlueprintCosmetic', 'FUNC_Exec', 'FUNC_Public'}),
			('protected:\nUFUNCTION()\nvoid Hidden();', {'FUNC_Native', 'FUNC_Protected'}),
			('private:\nUFUNCTION()\nvirtual void Secret() override;', {'FUNC_Native', 'FUNC_Private'}),
		]
		for Declaration, Flags in Cases:
			with self.subTest(Declaration=Declaration):
				self.assertEqual(set(FunctionOf(Declaration).Flags), Flags)

	def test_parameters_are_stored_decayed_with_their_flags(self):
		Cases = [
			('int32 Count', 'int32', {'CPF_Parm'}, False),
			('const FString& Name', 'FString', {'CPF_Parm', 'CPF_OutParm', 'CPF_ReferenceParm', 'CPF_ConstParm'}, False),
			('TArray<int32>& OutValues', 'TArray<int32>', {'CPF_Parm', 'CPF_OutParm'}, True),
			('UPARAM(ref) TArray<int32>& Values', 'TArray<int32>', {'CPF_Parm', 'CPF_OutParm', 'CPF_ReferenceParm'}, True),
			('const UObject* Source', 'const UObject*', {'CPF_Parm', 'CPF_ConstParm'}, False),
			('class AActor* Target', 'class AActor*', {'CPF_Parm'}, False),
			('TMap<FName, TArray<int32>> Groups', 'TMap<FName, TArray<int32>>', {'CPF_Parm'}, False),
			('const int32 Fixed', 'int32', {'CPF_Parm', 'CPF_ConstParm'}, False),
		]
		for Text, Stored, Flags, bCopyBack in Cases:
			with self.subTest(Parameter=Text):
				Param = FunctionOf('UFUNCTION()\nvoid F(%s);' % Text).Params[0]
				self.assertEqual((Param.StoredType, set(Param.Flags), Param.bCopyBack), (Stored, Flags, bCopyBack))
		Function = FunctionOf('UFUNCTION()\nFString F(int32 A, float B = 1.5f, const FString& C = TEXT("x, y"), UPARAM(DisplayName = "Dee") bool D = false) const;')
		self.assertEqual([Param.Name for Param in Function.Params], ['A', 'B', 'C', 'D'])
		self.assertEqual([Param.Default for Param in Function.Params], ['', '1.5f', 'TEXT("x, y")', 'false'])
		self.assertEqual(Function.Params[3].Meta, {'DisplayName': 'Dee'})
		self.assertEqual({Key: Value for Key, Value in Function.Meta.items() if Key.startswith('CPP_Default_')},
			{'CPP_Default_B': '1.5f', 'CPP_Default_C': 'TEXT("x, y")', 'CPP_Default_D': 'false'})
		self.assertEqual((Function.ReturnStored, Function.bConst), ('FString', True))

	def test_enumerators_keep_names_metadata_and_form(self):
		Header = Parse('''
			UENUM(BlueprintType)
			enum class EMood : uint8
			{
				Calm,
				Angry UMETA(DisplayName = "Very Angry"),
				Secret = 5 UMETA(Hidden),
				Last
			};
			UENUM()
			enum ERegular
			{
				R_First UMETA(ToolTip = "One"),
				R_Second,
			};
			UENUM()
			namespace ESpace
			{
				enum Type
				{
					Inside
				};
			}
		''')
		Mood, Regular, Space = Header.Enums
		self.assertEqual(Mood.Enumerators, [('Calm', {}), ('Angry', {'DisplayName': 'Very Angry'}), ('Secret', {'Hidden': ''}), ('Last', {})])
		self.assertEqual((Mood.CppForm, Mood.Underlying, Mood.Meta), ('EnumClass', 'uint8', {'BlueprintType': 'true'}))
		self.assertEqual([Name for Name, _ in Regular.Enumerators], ['R_First', 'R_Second'])
		self.assertEqual((Regular.CppForm, Regular.Underlying), ('Regular', ''))
		self.assertEqual((Space.CppForm, Space.CppType, Space.Enumerators), ('Namespaced', 'ESpace::Type', [('Inside', {})]))

	def test_delegates_read_their_parameters(self):
		Header = Parse('''
			DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnChanged, UObject*, Source, const TArray<int32>&, Values);
			DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(int32, FScore, int32, Base);
		''')
		Changed, Score = Header.Delegates
		self.assertTrue(Changed.bMulticast)
		self.assertEqual([(Param.Name, Param.StoredType) for Param in Changed.Params], [('Source', 'UObject*'), ('Values', 'TArray<int32>')])
		self.assertEqual((Score.bMulticast, Score.ReturnStored, Score.Params[0].Name), (False, 'int32', 'Base'))


class FRefusalTests(unittest.TestCase):
	def test_malformed_declarations_are_refused_at_their_line(self):
		Cases = [
			('USTRUCT()\nstruct FS\n{\n\tGENERATED_BODY()\n\tUPROPERTY(Replicated)\n\tint32 A;\n};', 8, 'struct members cannot be replicated'),
			('UCLASS()\nclass UC : public UObject\n{\n\tGENERATED_BODY()\n\tGENERATED_BODY()\n};', 8, 'GENERATED_BODY appears twice'),
			('UCLASS()\nclass UC : public UObject\n{\n\tGENERATED_BODY()\n\tUFUNCTION()\n\tvoid F(UPARAM(ref) int32 A);\n};', 9, 'UPARAM(ref) needs a reference'),
			('UINTERFACE()\nclass UThing : public UInterface\n{\n\tGENERATED_BODY()\n};', 4, 'interface UThing needs its native class IThing'),
			('UCLASS()\nclass UC : public UObject\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tint32 A, B;\n};', 9, 'one UPROPERTY declares one member'),
			('UCLASS()\nclass UC : public UObject\n{\n\tGENERATED_BODY()\n\tUFUNCTION(Server, Client, Reliable)\n\tvoid F();\n};', 8, 'a remote function has one direction'),
			('UCLASS()\nclass UC : public UObject\n{\n\tGENERATED_BODY()\n\tUFUNCTION()\n\tvoid F(int32&& Moved);\n};', 9, 'unsupported parameter form'),
			('UCLASS()\nclass UC : public UObject\n{\n\tGENERATED_BODY()\n\tUFUNCTION()\n\tvoid F(int32);\n};', 9, 'unsupported parameter form'),
			('UCLASS()\nclass FC : public UObject\n{\n\tGENERATED_BODY()\n};', 5, "reflected class names start with 'U' or 'A'"),
			('USTRUCT()\nstruct FS\n{\n\tGENERATED_BODY()\n\tUPROPERTY(meta = (ClampMin = "0")\n};', 8, 'unbalanced parentheses in UPROPERTY specifiers'),
			('UPROPERTY()\nint32 Loose;', 4, 'UPROPERTY outside the body'),
			('USTRUCT()\nstruct FS\n{\n\tGENERATED_BODY()\n\tint32 A = 1);\n};', 8, "unbalanced ')' in FS"),
			('USTRUCT()\nstruct FS\n{\n\tGENERATED_BODY()\n\tbool operator==(const FS& O) const { return (A == O.A; }\n};', 8, "unbalanced '}' in FS"),
			('USTRUCT()\nstruct FS\n{\n\tGENERATED_BODY()\n\tvoid F() { auto L = [] {\n\t\tUPROPERTY()\n\t\tint32 A; }; }\n};', 9, 'UPROPERTY outside the body'),
		]
		for Text, Line, Message in Cases:
			with self.subTest(Message=Message):
				with self.assertRaises(FHeaderError) as Raised:
					ParseHeaderText('Bad.h', 'Bad.h', 'M', PRELUDE.replace('Test.generated.h', 'Bad.generated.h') + Text)
				self.assertEqual((Raised.exception.Line, Raised.exception.Path), (Line, 'Bad.h'))
				self.assertIn(Message, Raised.exception.Message)


class FWritingTests(unittest.TestCase):
	def test_body_macros_are_named_after_the_body_line(self):
		Header = Parse('''
			UCLASS()
			class UC : public UObject
			{
				GENERATED_BODY()
			public:
				UFUNCTION(BlueprintNativeEvent)
				int32 Score(int32 Base) const;
				UFUNCTION(Server, Reliable, WithValidation)
				void ServerPing(const FString& Text);
				virtual bool ServerPing_Validate(const FString& Text);
			};
		''')
		Text = FHeaderWriter('M', '/Script/M', 'M_API').Write(Header)
		self.assertIn('#define CURRENT_FILE_ID FID_M_Test_h\n', Text)
		self.assertIn('#define FID_M_Test_h_8_GENERATED_BODY \\\n', Text)
		self.assertIn('virtual int32 Score_Implementation(int32 Base) const;', Text)
		self.assertIn('virtual void ServerPing_Implementation(const FString& Text);', Text)
		self.assertNotIn('ServerPing_Validate', Text)
		self.assertTrue(Text.rstrip().endswith('#endif'))

	def test_constructor_call_follows_the_declared_constructors(self):
		Inherited = 'using Super::Super;'
		ObjectInitializer = 'DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UC)'
		Default = 'DEFINE_DEFAULT_CONSTRUCTOR_CALL(UC)'
		Cases = [
			('', Inherited),
			('UC();', Default),
			('UC(void);', Default),
			('explicit UC(const FObjectInitializer& ObjectInitializer);', ObjectInitializer),
			('UC();\nUC(const FObjectInitializer& ObjectInitializer);', ObjectInitializer),
			('UC(int32 Seed);', Default),
			('~UC();\nvoid UCHelper();', Inherited),
		]
		for Members, Wanted in Cases:
			with self.subTest(Members=Members):
				Text = FHeaderWriter('M', '/Script/M', 'M_API').Write(Parse(
					'UCLASS()\nclass UC : public UBase\n{\n\tGENERATED_BODY()\npublic:\n%s\n};\n' % Members))
				Found = [Form for Form in (Inherited, ObjectInitializer, Default) if Form in Text]
				self.assertEqual(Found, [Wanted])
				if Wanted == Inherited:
					self.assertIn('std::is_constructible_v<TConstructed, const FObjectInitializer&>', Text)

	def test_package_outer_is_written_only_where_a_type_needs_it(self):
		Cases = [
			('', False),
			('UCLASS()\nclass UC : public UObject\n{\n\tGENERATED_BODY()\n};\n', False),
			('UENUM()\nenum class EE : uint8\n{\n\tA\n};\n', True),
			('USTRUCT()\nstruct FS\n{\n\tGENERATED_BODY()\n};\n', True),
			('DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnDone);\n', True),
		]
		for Body, bWanted in Cases:
			with self.subTest(Body=Body):
				Text = FModuleWriter('M', '/Script/M', 'M_API').Write([Parse(Body)])
				self.assertIn('UPackage* Z_Construct_UPackage__Script_M()', Text)
				self.assertEqual(Text.count('Z_Outer_Package') > 0, bWanted)
				if bWanted:
					self.assertIn('&Z_Outer_Package', Text)

	def test_tool_writes_every_header_and_rewrites_only_changed_files(self):
		with tempfile.TemporaryDirectory() as Folder:
			Root = os.path.join(Folder, 'Mod')
			os.makedirs(os.path.join(Root, 'Public'))
			Files = {
				'Public/Plain.h': '#pragma once\nint Plain();\n',
				'Public/Thing.h': PRELUDE.replace('Test', 'Thing') + 'USTRUCT()\nstruct FThing\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tint32 A;\n};\n',
			}
			for Name, Text in Files.items():
				with open(os.path.join(Root, Name), 'w') as File:
					File.write(Text)
			List = os.path.join(Folder, 'Headers.txt')
			with open(List, 'w') as File:
				File.write(''.join(os.path.join(Root, Name) + '\n' for Name in Files))
			Output = os.path.join(Folder, 'Out')
			Arguments = ['--module', 'Mod', '--package', '/Script/Mod', '--api', 'MOD_API', '--root', Root, '--output', Output, '--headers', List]
			self.assertEqual(HeaderTool.Main(Arguments), 0)
			with open(os.path.join(Output, 'Plain.generated.h')) as File:
				self.assertEqual(File.read().count('#'), 3)
			with open(os.path.join(Output, 'Mod.init.gen.cpp')) as File:
				Module = File.read()
			self.assertIn('#include "Thing.h"', Module)
			self.assertNotIn('Plain.h', Module)
			Stamps = {Name: os.stat(os.path.join(Output, Name)).st_mtime_ns for Name in os.listdir(Output)}
			with open(os.path.join(Root, 'Public/Plain.h'), 'a') as File:
				File.write('int Other();\n')
			self.assertEqual(HeaderTool.Main(Arguments), 0)
			After = {Name: os.stat(os.path.join(Output, Name)).st_mtime_ns for Name in os.listdir(Output)}
			self.assertEqual(Stamps, After)
			with open(os.path.join(Root, 'Public/Thing.h'), 'a') as File:
				File.write('USTRUCT()\nstruct FOther\n{\n\tGENERATED_BODY()\n};\n')
			self.assertEqual(HeaderTool.Main(Arguments), 0)
			Changed = {Name for Name in os.listdir(Output) if os.stat(os.path.join(Output, Name)).st_mtime_ns != Stamps[Name]}
			self.assertEqual(Changed, {'Thing.generated.h', 'Mod.init.gen.cpp'})


if __name__ == '__main__':
	unittest.main()
