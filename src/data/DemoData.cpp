/*
 * Fills a freshly created database with a demo company: reference lists, cities and streets,
 * services, the company's own firms, representatives, suppliers, customers with sites, contacts,
 * sectors and price rows, machines, annual allowances, a contact history, products, two users and
 * a start-up agenda. fillDemoData builds a DemoBuilder on the caller's transaction and runs its
 * steps in a fixed order, each step reading the keys that earlier steps kept in its lists. Every
 * new row goes through TableWriter, which numbers keys after the table's current largest and
 * reuses one prepared insert per set of columns. Choices are drawn from a DemoRandom seeded from
 * the options, and three later steps draw from sequences of their own.
 */
#include "DemoData.h"
#include "DemoRandom.h"

#include "PasswordHash.h"
#include "db/Decimal.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QSet>
#include <QVariant>

#include <map>
#include <memory>

namespace {

// Wraps `units` at `scale` decimals for a numeric column: money(800, 4) stands for 0.0800 and
// money(8990, 2) for 89.90.
QVariant money(qint64 units, int scale) {
    return QVariant::fromValue(Decimal(units, scale));
}

// The schema's yes/no columns hold "S" or "N"; every flag the demo writes goes through here.
QString flag(bool on) {
    return on ? QStringLiteral("S") : QStringLiteral("N");
}

// Inserts rows into one table, the key being the table's largest key plus one, counted on from
// there. Each set of columns is prepared once.
class TableWriter {
public:
    // Reads the current largest key once, so new keys follow the rows already in the table,
    // including rows this transaction inserted. An empty table gives max 0 and a first key of 1; a
    // table ending at 57 gives 58. A negative largest key is treated as 0.
    TableWriter(Transaction& tr, const QString& table, const QString& key)
        : m_tr(tr), m_table(table), m_key(key) {
        Statement max(tr, QStringLiteral("select coalesce(max(%1), 0) from %2").arg(key, table));
        max.execute();
        max.fetch();
        m_next = static_cast<int>(std::max<qint64>(max.asInt64(0), 0)) + 1;
        max.close();
    }

    // Columns left out of `row` take the table's default.
    int insert(QVariantMap row) {
        // Keys come only from this counter, so nothing else may insert into the same table while
        // this writer is in use; a second writer on the table would read the same largest key.
        const int key = m_next++;
        // The key joins the map before the column list is taken, so it is part of every insert and
        // of the cache key.
        row.insert(m_key, key);
        // QVariantMap keeps its keys sorted, so rows with the same set of columns give the same
        // list in the same order, however they were written, and share one statement.
        const QStringList columns = row.keys();
        // operator[] creates an empty slot for a column set not seen before; only then is the
        // statement built below.
        std::unique_ptr<Statement>& st = m_inserts[columns.join(u',')];
        if (!st) {
            // Parameters are named after their columns: ID_CIDADE, NM_CIDADE, SG_ESTADO give
            // values (:ID_CIDADE, :NM_CIDADE, :SG_ESTADO).
            QStringList params;
            for (const QString& c : columns)
                params << u':' + c;
            st = std::make_unique<Statement>(m_tr, QStringLiteral("insert into %1 (%2) values (%3)")
                                                       .arg(m_table, columns.join(QStringLiteral(", ")),
                                                            params.join(QStringLiteral(", "))));
        }
        // The row has exactly the statement's columns, so every parameter is set again on each
        // insert and no value carries over from the previous row.
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            st->setParam(it.key(), it.value());
        st->execute();
        // Returned so that callers can keep the key for foreign keys in later rows.
        return key;
    }

private:
    Transaction& m_tr;
    QString m_table;
    QString m_key;
    // Prepared inserts keyed by the comma-joined column list; they live as long as the writer,
    // which holds the transaction by reference and must not outlive it.
    std::map<QString, std::unique_ptr<Statement>> m_inserts;
    int m_next = 1;
};

// The published modulus-11 check digit over `digits` with the given weights.
int checkDigit(const QString& digits, const QList<int>& weights) {
    // Weights pair with the leading digits, so `digits` needs at least as many digits as there are
    // weights. A remainder of 0 or 1 gives 0 and any other r gives 11 - r: a sum of 100 leaves 1
    // and gives 0, a sum of 105 leaves 6 and gives 5.
    int sum = 0;
    for (int i = 0; i < weights.size(); ++i)
        sum += digits.at(i).digitValue() * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

QString makeCnpj(DemoRandom& rnd) {
    // Eight random digits and the branch part 0001 make 12 digits; the first check digit weighs
    // those 12 and the second weighs all 13, for a 14-digit company number.
    QString n = rnd.digits(8) + QStringLiteral("0001");
    n += QString::number(checkDigit(n, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    n += QString::number(checkDigit(n, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return n;
}

QString makeCpf(DemoRandom& rnd) {
    QString n;
    do
        n = rnd.digits(9);
    while (n.count(n.front()) == n.size()); // 111.111.111-xx and the like are not issued
    // The first check digit weighs the nine random digits and the second weighs those nine plus
    // the first, for 11 digits in all.
    n += QString::number(checkDigit(n, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    n += QString::number(checkDigit(n, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return n;
}

// Lower-case ASCII letters and digits only, for e-mail addresses.
QString slug(const QString& text) {
    // Canonical decomposition splits an accented letter into its base letter and a mark; the mark
    // lies outside ASCII and is dropped, so "Clínica São Jorge" gives "clinicasaojorge". Spaces
    // and punctuation go too, and text without ASCII letters or digits gives an empty string.
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.unicode() < 128 && c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

// One demo city; its index in kCities is also its index in m_cityIds and m_streets.
struct City {
    const char* name;
    const char* state;
    // Area code that phone() puts in parentheses.
    int ddd;
    int cepLow; // first five digits of the city's postal codes
    int cepHigh;
};

// In every entry cepLow is not above cepHigh, as between() draws from that range. The first five
// entries share one state and are where otherPerson() places the own firms, representatives and
// suppliers.
const City kCities[] = {
    {"São Paulo", "SP", 11, 1001, 5899},       {"Campinas", "SP", 19, 13010, 13099},
    {"Santos", "SP", 13, 11010, 11089},        {"Ribeirão Preto", "SP", 16, 14010, 14098},
    {"Sorocaba", "SP", 15, 18010, 18110},      {"Rio de Janeiro", "RJ", 21, 20010, 23799},
    {"Niterói", "RJ", 21, 24020, 24360},       {"Belo Horizonte", "MG", 31, 30110, 31999},
    {"Uberlândia", "MG", 34, 38400, 38414},    {"Juiz de Fora", "MG", 32, 36010, 36099},
    {"Curitiba", "PR", 41, 80010, 82999},      {"Londrina", "PR", 43, 86010, 86099},
    {"Porto Alegre", "RS", 51, 90010, 91999},  {"Caxias do Sul", "RS", 54, 95010, 95099},
    {"Florianópolis", "SC", 48, 88010, 88099}, {"Joinville", "SC", 47, 89201, 89239},
    {"Salvador", "BA", 71, 40010, 42499},      {"Recife", "PE", 81, 50010, 52999},
    {"Fortaleza", "CE", 85, 60010, 61599},     {"Goiânia", "GO", 62, 74003, 74999},
    {"Brasília", "DF", 61, 70040, 72999},
};

// Street type and name; cities() picks four different ones per city, so this list needs at least
// four entries.
const QList<QPair<QString, QString>> kStreets = {
    {"Rua", "XV de Novembro"},
    {"Avenida", "Brasil"},
    {"Rua", "Sete de Setembro"},
    {"Avenida", "Getúlio Vargas"},
    {"Rua", "Tiradentes"},
    {"Rua", "Marechal Deodoro"},
    {"Avenida", "Independência"},
    {"Rua", "Dom Pedro II"},
    {"Rua", "Santos Dumont"},
    {"Avenida", "Presidente Vargas"},
    {"Rua", "Barão do Rio Branco"},
    {"Avenida", "das Nações"},
    {"Rua", "Duque de Caxias"},
    {"Alameda", "Santos"},
    {"Rua", "Voluntários da Pátria"},
    {"Rua", "Rui Barbosa"},
    {"Praça", "da Matriz"},
    {"Rua", "José Bonifácio"},
    {"Avenida", "Afonso Pena"},
    {"Rua", "Floriano Peixoto"},
    {"Rua", "Padre Anchieta"},
    {"Rua", "Visconde de Mauá"},
    {"Avenida", "João Pessoa"},
    {"Rua", "Bento Gonçalves"},
    {"Rua", "Benjamin Constant"},
    {"Avenida", "Rio Branco"},
    {"Rua", "Carlos Gomes"},
    {"Avenida", "Juscelino Kubitschek"},
};

// Drawn once per street, with repeats allowed between streets.
const QStringList kDistricts = {
    "Centro",          "Jardim América",  "Vila Nova",     "Boa Vista",         "Santa Cecília",
    "Jardim Europa",   "Bela Vista",      "Santo Amaro",   "Vila Mariana",      "Distrito Industrial",
    "São Francisco",   "Cidade Nova",     "Vila Operária", "Parque das Flores", "Alto da Glória",
    "Jardim Botânico", "Vila Santa Rita", "Cidade Jardim",
};

// personName() pairs one of these with surnames drawn until they are new to the name.
const QStringList kFirstNames = {
    "Ana",     "Maria",    "João",    "José",     "Carlos",  "Paulo",   "Pedro",  "Lucas",   "Marcos",
    "Luiz",    "Fernanda", "Juliana", "Patrícia", "Aline",   "Camila",  "Rafael", "Ricardo", "Eduardo",
    "Rodrigo", "Gustavo",  "Beatriz", "Larissa",  "Renata",  "Cláudia", "Sandra", "Márcia",  "Roberto",
    "Sérgio",  "André",    "Fábio",   "Tatiane",  "Vanessa", "Daniela", "Felipe", "Bruno",   "Simone",
};

const QStringList kSurnames = {
    "Silva",   "Santos",  "Oliveira", "Souza",   "Rodrigues",  "Ferreira", "Alves",   "Pereira", "Lima",
    "Gomes",   "Costa",   "Ribeiro",  "Martins", "Carvalho",   "Almeida",  "Lopes",   "Soares",  "Fernandes",
    "Vieira",  "Barbosa", "Rocha",    "Dias",    "Nascimento", "Andrade",  "Moreira", "Nunes",   "Marques",
    "Machado", "Mendes",  "Freitas",  "Cardoso", "Teixeira",   "Araújo",   "Pinto",
};

// Trade-name prefix and legal name pattern of the kinds of business that rent copiers.
const QList<QPair<QString, QString>> kBusinesses = {
    {"Colégio", "Colégio %1 Ltda"},
    {"Clínica", "Clínica Médica %1 Ltda"},
    {"Contabilidade", "%1 Serviços Contábeis Ltda"},
    {"Construtora", "Construtora %1 S/A"},
    {"Transportadora", "Transportadora %1 Ltda"},
    {"Hospital", "Hospital %1 S/A"},
    {"Laboratório", "Laboratório de Análises %1 Ltda"},
    {"Advocacia", "%1 Advogados Associados"},
    {"Imobiliária", "Imobiliária %1 Ltda"},
    {"Drogaria", "Drogaria %1 Ltda - ME"},
    {"Metalúrgica", "Indústria Metalúrgica %1 Ltda"},
    {"Distribuidora", "Distribuidora de Alimentos %1 Ltda"},
    {"Hotel", "Hotel %1 Ltda"},
    {"Auto Peças", "%1 Comércio de Auto Peças Ltda"},
    {"Engenharia", "%1 Engenharia e Projetos Ltda"},
    {"Cooperativa", "Cooperativa Agrícola %1"},
    {"Supermercado", "Supermercado %1 Ltda"},
    {"Faculdade", "Faculdade %1 S/C Ltda"},
};

// Combined with a kind from kBusinesses, 18 kinds by 30 names give 540 distinct trade names;
// customer() numbers a name only after 20 clashing draws.
const QStringList kBusinessNames = {
    "São Jorge",  "Santa Clara",  "Bom Jesus",     "Horizonte",  "Boa Esperança", "Alvorada",
    "Primavera",  "Ipiranga",     "Nova Era",      "Vale Verde", "Santa Luzia",   "Monte Sião",
    "Aurora",     "Bandeirantes", "Planalto",      "Cruzeiro",   "Estrela",       "Mirante",
    "Atlântico",  "Progresso",    "Santo Antônio", "São Lucas",  "Vitória",       "Pioneiro",
    "Serra Azul", "Três Rios",    "Dom Bosco",     "Paineiras",  "Jequitibá",     "Guarani",
};

// Code and name of a customer sector; entry 0 is every customer's first sector, and the code
// doubles as the sector's cost abbreviation.
const QList<QPair<QString, QString>> kSectors = {
    {"ADM", "Administrativo"},
    {"FIN", "Financeiro"},
    {"RH", "Recursos Humanos"},
    {"COM", "Comercial"},
    {"TI", "Tecnologia da Informação"},
    {"JUR", "Jurídico"},
    {"DIR", "Diretoria"},
    {"REC", "Recepção"},
    {"EXP", "Expedição"},
    {"PRD", "Produção"},
    {"SEC", "Secretaria"},
    {"CMP", "Compras"},
};

// Colour models go only to customers with a colour price; A3 models plan a higher monthly
// production and use the A3 price when the customer has one.
struct Model {
    const char* brand;
    const char* model;
    bool colour;
    bool a3;
};

const Model kModels[] = {
    {"Ricoh", "MP 2014", false, true},       {"Ricoh", "IM 430F", false, false},
    {"Ricoh", "MP C3004", true, true},       {"Ricoh", "SP 5300", false, false},
    {"Ricoh", "IM C3000", true, true},       {"Kyocera", "M3655idn", false, false},
    {"Kyocera", "TA 2553ci", true, true},    {"Kyocera", "M2040dn", false, false},
    {"Kyocera", "P3145dn", false, false},    {"Canon", "iR 2625", false, true},
    {"Canon", "iR C3226", true, true},       {"Canon", "MF445dw", false, false},
    {"Xerox", "B7025", false, true},         {"Xerox", "C8030", true, true},
    {"Xerox", "B405", false, false},         {"HP", "M428fdw", false, false},
    {"HP", "E52645", false, false},          {"HP", "M479fdw", true, false},
    {"Brother", "DCP-L5652", false, false},  {"Brother", "MFC-L6902", false, false},
    {"Samsung", "M4080FX", false, false},    {"Samsung", "X4300LX", true, true},
    {"Lexmark", "MX622ade", false, false},   {"Lexmark", "CX725de", true, false},
    {"Konica Minolta", "C250i", true, true}, {"Konica Minolta", "4050i", false, false},
};

// Base services: code, name, unit, decimals, list price (units of 1/10000), invoice text.
struct Service {
    const char* code;
    const char* name;
    const char* unit;
    // Written to QT_DECIMAIS; the hourly service is the only one with 2.
    int decimals;
    // At scale 4: 800 is 0.0800 and 3500000 is 350.0000.
    qint64 price;
    const char* invoiceText;
};

// Order matters: ServiceIndex names positions in this array, and m_serviceIds keeps the inserted
// keys in the same order.
const Service kServices[] = {
    {"0001", "Cópias P&B A4", "COPIA", 0, 800,
     "Serviços de reprografia - cópias e impressões preto e branco"},
    {"0002", "Cópias Coloridas A4", "COPIA", 0, 4500,
     "Serviços de reprografia - cópias e impressões coloridas"},
    {"0003", "Impressão P&B A3", "COPIA", 0, 1600, "Serviços de reprografia - impressões A3 preto e branco"},
    {"0004", "Impressão Colorida A3", "COPIA", 0, 9000, "Serviços de reprografia - impressões A3 coloridas"},
    {"0005", "Locação de Equipamento", "MES", 0, 3500000, "Locação de equipamento de impressão"},
    {"0006", "Digitalização", "PAGINA", 0, 500, "Serviços de digitalização de documentos"},
    {"0007", "Manutenção Técnica", "HORA", 2, 1200000, "Serviços de manutenção técnica em equipamentos"},
    {"0008", "Locação de Software", "MES", 0, 1499000, "Locação de software de gestão de impressão"},
};
// Positions in kServices and in m_serviceIds.
enum ServiceIndex { PB = 0, Colour = 1, A3 = 2, Rental = 4, Scan = 5, Maintenance = 6 };

// A customer's address key and the kCities index of its city.
struct Site {
    int id;
    int city;
};

// What later steps need of an inserted customer: its key, mail domain, site and sector keys, and
// the keys of its price rows.
struct Customer {
    int id;
    QString domain;
    QList<Site> sites;
    QList<int> sectors;
    // pbService is always set by priceTable(); colourService and a3Service stay 0 when the
    // customer got no such price, and machines() tests them for that.
    int pbService = 0;
    int colourService = 0;
    int a3Service = 0;
};

class DemoBuilder {
public:
    // Without a valid day in the options the current date is used, so every generated date then
    // moves with the day of the run.
    DemoBuilder(Transaction& tr, const DemoOptions& options)
        : m_tr(tr), m_rnd(options.seed), m_opt(options),
          m_today(options.today.isValid() ? options.today : QDate::currentDate()) {}

    // Each m_rnd draw shifts every draw after it, so adding, removing or reordering a draw in an
    // earlier step changes all later data for the same seed.
    QList<DemoLogin> run() {
        // Steps run in dependency order: lists, cities and services first, since persons and
        // prices use their keys; representatives and suppliers before customers, which pick them;
        // customers before machines, which go to them; machines before annualAllowances(), which
        // reads them back; users() before agenda(), which looks them up by login.
        referenceLists();
        cities();
        services();
        ownFirms();
        representatives();
        suppliers();
        // Zero or fewer customers leaves the later steps with nothing to attach to: machines()
        // writes nothing and the agenda's tasks get no person.
        for (int i = 0; i < m_opt.customers; ++i)
            customer(i + 1);
        machines();
        annualAllowances();
        technicianHours();
        contactLog();
        products();
        // Kept aside and returned after agenda(), which needs these users already in the database.
        const QList<DemoLogin> logins = users();
        agenda();
        return logins;
    }

private:
    // Reference lists ---------------------------------------------------------------------------

    void referenceLists() {
        // Each list keeps its keys in insert order, and later code uses positions:
        // m_situations.first() as the usual situation, m_contractTypes[2] for maintenance
        // machines.
        TableWriter st(m_tr, "TAB_ST_CLIENTE", "ID_ST_CLIENTE");
        for (const char* s : {"Contrato Fechado", "Em Negociação", "Proposta Enviada", "Aguardando Retorno",
                              "Proposta Recusada"})
            m_situations << st.insert({{"DS_ST_CLIENTE", QString::fromUtf8(s)}});

        TableWriter tc(m_tr, "TAB_TP_CONTATO", "ID_TP_CONTATO");
        for (const char* s : {"Telefone", "Visita", "E-mail", "Reunião", "WhatsApp"})
            m_contactTypes << tc.insert({{"DS_TP_CONTATO", QString::fromUtf8(s)}});

        TableWriter ct(m_tr, "TAB_TP_CONTRATO", "ID_TP_CONTRATO");
        for (const char* s :
             {"Locação", "Comodato", "Manutenção", "Outsourcing de Impressão", "Venda com Assistência"})
            m_contractTypes << ct.insert({{"DS_TP_CONTRATO", QString::fromUtf8(s)}});

        TableWriter no(m_tr, "TAB_NAT_OPERACAO", "ID_NAT_OPERACAO");
        // Two operation natures are written; only the first key is kept, and every customer gets
        // it.
        m_nature = no.insert({{"ID_TP_MOV_ESTOQUE", 3}, {"DS_SERIE_NF", "1"}});
        no.insert({{"ID_TP_MOV_ESTOQUE", 3}, {"DS_SERIE_NF", "A"}});
    }

    void cities() {
        // Both writers last for the whole loop, so keys stay consecutive across the cities.
        TableWriter city(m_tr, "TAB_CIDADE", "ID_CIDADE");
        TableWriter cep(m_tr, "TAB_CEP", "ID_CEP");
        for (const City& c : kCities) {
            const int id = city.insert({{"NM_CIDADE", QString::fromUtf8(c.name)}, {"SG_ESTADO", c.state}});
            m_cityIds << id;
            QList<Street> streets;
            QSet<int> used;
            // Four distinct streets per city; a repeated draw is thrown away and drawn again, and
            // still uses up m_rnd.
            while (streets.size() < 4) {
                const int s = m_rnd.between(0, kStreets.size() - 1);
                if (used.contains(s))
                    continue;
                used.insert(s);
                Street st;
                st.type = kStreets[s].first;
                st.name = kStreets[s].second;
                st.district = m_rnd.pick(kDistricts);
                // Five digits from the city's range, zero-padded, then three digits that are a
                // multiple of ten: 1001 and a draw of 37 give "01001370".
                st.cep = QStringLiteral("%1%2")
                             .arg(m_rnd.between(c.cepLow, c.cepHigh), 5, 10, QChar(u'0'))
                             .arg(m_rnd.between(0, 99) * 10, 3, 10, QChar(u'0'));
                // Each chosen street is registered once in the postal code table; address() later
                // picks one of these four for the city.
                cep.insert({{"ID_CIDADE", id},
                            {"TP_LOGRADOURO", st.type},
                            {"NM_LOGRADOURO", st.name},
                            {"DS_NUMERACAO", m_rnd.pick(QStringList{"até 999/1000", "de 1001 ao fim",
                                                                    "lado par", "lado ímpar", ""})},
                            {"NM_BAIRRO", st.district},
                            {"NO_CEP", st.cep}});
                streets << st;
            }
            // Appended in kCities order, so m_streets[i] belongs to kCities[i].
            m_streets << streets;
        }
    }

    void services() {
        TableWriter ts(m_tr, "TAB_SERVICO", "ID_SERVICO");
        for (const Service& s : kServices)
            m_serviceIds << ts.insert({{"CD_SERVICO", s.code},
                                       {"NM_SERVICO", QString::fromUtf8(s.name)},
                                       {"NM_UNIDADE", s.unit},
                                       {"QT_DECIMAIS", s.decimals},
                                       {"VL_SERVICO", money(s.price, 4)},
                                       {"DS_SERVICO_NF", QString::fromUtf8(s.invoiceText)}});
    }

    // Persons -----------------------------------------------------------------------------------

    // A person that is not a customer: own firm, representative or supplier.
    int otherPerson(const QString& code, const QString& tradeName, const QString& legalName, bool natural,
                    const char* role) {
        // Every role flag starts at "N"; the caller's role column is turned on below, and `role`
        // must name one of them or it joins the insert as a new column.
        QVariantMap row{{"NM_PESQUISA", tradeName},
                        {"CD_PESSOA", code},
                        {"NM_PESSOA", legalName},
                        {"TP_PESSOA", natural ? "F" : "J"},
                        {"NO_CNPJ_CPF", natural ? makeCpf(m_rnd) : makeCnpj(m_rnd)},
                        {"NO_IE_RG", natural ? rg() : stateRegistration()},
                        {"DT_CADASTRO", pastDate(3000)},
                        {"CT_CLIENTE", "N"},
                        {"CT_FORNECEDOR", "N"},
                        {"CT_EMPRESA", "N"},
                        {"CT_REPRESENT", "N"},
                        {"NO_DIA_FECHA", 30}};
        row[role] = "S";
        const int id = m_persons.insert(row);
        // Indices 0 to 4 are the first five entries of kCities.
        const int city = m_rnd.between(0, 4); // the company's own region
        address(id, city, 1, true);
        // A natural person mails as first.last at the company's own domain, "João Carlos Silva"
        // giving joao.silva; a firm gets contato@ at a domain made from its trade name.
        const QString domain = natural ? QStringLiteral("velmora.com.br") : slug(tradeName) + ".com.br";
        const QString mail = natural ? slug(tradeName.section(u' ', 0, 0)) + u'.' +
                                           slug(tradeName.section(u' ', -1)) + u'@' + domain
                                     : QStringLiteral("contato@") + domain;
        // The person's only contact, holding both the main phone and the main e-mail; no billing
        // contact is marked.
        contact(id, natural ? tradeName : QStringLiteral("Recepção"), phone(city), mail, true, true, false,
                false);
        return id;
    }

    void ownFirms() {
        // The first own firm is the one machines() gives ordinary machines and the one whose
        // number fills the parameters row; the second gets the maintenance machines.
        m_ownFirms << otherPerson("EMP01", QString::fromUtf8("Velmora Impressão"),
                                  QString::fromUtf8("Velmora Serviços de Impressão Ltda"), false,
                                  "CT_EMPRESA");
        m_ownFirms << otherPerson("EMP02", QString::fromUtf8("Velmora Assistência"),
                                  QString::fromUtf8("Velmora Assistência Técnica Ltda"), false, "CT_EMPRESA");
        // The statements join an own firm through its ERP firm key: keep it equal to the person key.
        Statement firm(m_tr, "update CAD_PESSOA set ID_EMPRESA = ID_PESSOA where CT_EMPRESA = 'S'");
        // Runs after both inserts so it covers both firms; only own firms have CT_EMPRESA set to
        // 'S' here.
        firm.execute();

        // This table has a key sequence of its own, apart from the person keys.
        TableWriter ours(m_tr, "TAB_NOSSA_EMPRESA", "ID_NOSSA_EMPRESA");
        ours.insert({{"NM_EMPRESA", QString::fromUtf8("Velmora Impressão")}});
        ours.insert({{"NM_EMPRESA", QString::fromUtf8("Velmora Assistência")}});

        // Changes parameter row 1 only if it already exists; no row is inserted here.
        Statement par(m_tr, "update TAB_PARAMETRO set NO_CNPJCPF = (select NO_CNPJ_CPF from CAD_PESSOA where "
                            "ID_PESSOA = :firm), NO_FONE = :fone, NM_CONTATO = :contato, DS_E_MAIL = :email "
                            "where ID_PARAMETRO = 1");
        par.setParam("firm", m_ownFirms.first());
        par.setParam("fone", "(11) 3456-7800");
        par.setParam("contato", "Roberto Andrade");
        par.setParam("email", "contato@velmora.com.br");
        par.execute();
    }

    void representatives() {
        for (int i = 1; i <= 3; ++i) {
            // Three-part names; the trade name keeps the first and last parts, "Ana Silva Costa"
            // giving "Ana Costa", and codes run REP01 to REP03.
            const QString name = personName(3);
            m_representatives << otherPerson(QStringLiteral("REP%1").arg(i, 2, 10, QChar(u'0')),
                                             name.section(u' ', 0, 0) + u' ' + name.section(u' ', -1), name,
                                             true, "CT_REPRESENT");
        }
    }

    void suppliers() {
        const QList<QPair<QString, QString>> names = {
            {QString::fromUtf8("Copiadora Paulista"), QString::fromUtf8("Copiadora Paulista Comércio Ltda")},
            {QString::fromUtf8("Imagem Digital"), QString::fromUtf8("Imagem Digital Suprimentos Ltda")},
            {QString::fromUtf8("Print Center"), QString::fromUtf8("Print Center Locações Ltda")},
            {QString::fromUtf8("Tecnocópias"), QString::fromUtf8("Tecnocópias Comércio e Serviços Ltda")},
        };
        // Codes FOR01 to FOR04 follow the list's order.
        int n = 0;
        for (const auto& [trade, legal] : names)
            m_suppliers << otherPerson(QStringLiteral("FOR%1").arg(++n, 2, 10, QChar(u'0')), trade, legal,
                                       false, "CT_FORNECEDOR");
    }

    void customer(int number) {
        // About one customer in five is a natural person.
        const bool natural = m_rnd.chance(20);
        QString trade, legal, domain;
        // Draws again until the trade name is new. After 20 clashing attempts the customer's
        // number is appended; the numbers differ and no listed name holds digits, so the numbered
        // name cannot clash.
        for (int attempt = 0; trade.isEmpty() || m_tradeNames.contains(trade); ++attempt) {
            if (natural) {
                legal = personName(3);
                trade = legal.section(u' ', 0, 0) + u' ' + legal.section(u' ', -1);
                if (attempt > 20) // more customers than names: number them
                    trade += QStringLiteral(" %1").arg(number);
            } else {
                const auto& kind = m_rnd.pick(kBusinesses);
                QString name = m_rnd.pick(kBusinessNames);
                // The unnumbered legal name, kept as the fallback when the numbered one is too
                // long.
                legal = kind.second.arg(name);
                if (attempt > 20) // more customers than names: number them
                    name += QStringLiteral(" %1").arg(number);
                // Kind "Hospital" and name "Aurora" for customer 12 give the trade name "Hospital
                // Aurora 12" and the legal name "Hospital Aurora 12 S/A"; a pattern longer than 50
                // characters once numbered keeps the unnumbered legal name.
                trade = kind.first + u' ' + name;
                // The legal name keeps the number only where it fits its column (NM_PESSOA, 50).
                if (const QString numbered = kind.second.arg(name); numbered.size() <= 50)
                    legal = numbered;
            }
        }
        // Natural persons share one generic mail domain; firms get one from the slug of their
        // trade name.
        domain = natural ? QStringLiteral("email.com.br") : slug(trade) + ".com.br";
        m_tradeNames.insert(trade);

        const QDate registered = pastDate(3000);
        const bool annual = m_rnd.chance(35);
        // Annual contracts start at most 330 days back and end a year less a day after their
        // start, so every one is still running on the demo's day.
        const QDate start = m_today.addDays(-m_rnd.between(0, 330));
        // 30 is listed three times, so three draws in ten give day 30; one customer in five then
        // overrides the day with any day from 1 to 27.
        const int closingDays[] = {1, 5, 10, 15, 20, 25, 27, 30, 30, 30};
        int closingDay = closingDays[m_rnd.between(0, 9)];
        if (m_rnd.chance(20))
            closingDay = m_rnd.between(1, 27);
        const bool hadSupplier = m_rnd.chance(30);
        const bool software = m_rnd.chance(20);
        const bool invoiceData = m_rnd.chance(85);

        // Draws in this braced list happen in the listed order, and a ternary draws only on its
        // taken side. The due day reads "Dia 05" to "Dia 25" in steps of 5; software rental is
        // 89.90 to 249.90 when present; black-and-white copies run 1000 to 30000 in steps of 500;
        // colour copies 250 to 5000 in steps of 250 for half the customers, else 0. Monthly
        // customers leave the contract dates empty; a previous supplier comes with a billing end 1
        // to 60 days before registration.
        QVariantMap row{
            {"NM_PESQUISA", trade},
            {"CD_PESSOA", QStringLiteral("C%1").arg(number, 4, 10, QChar(u'0'))},
            {"NM_PESSOA", legal},
            {"TP_PESSOA", natural ? "F" : "J"},
            {"NO_CNPJ_CPF", natural ? makeCpf(m_rnd) : makeCnpj(m_rnd)},
            {"NO_IE_RG", natural ? rg() : stateRegistration()},
            {"DT_CADASTRO", registered},
            {"CT_CLIENTE", "S"},
            {"CT_FORNECEDOR", "N"},
            {"CT_EMPRESA", "N"},
            {"CT_REPRESENT", "N"},
            {"ID_REPRESENTANTE", m_rnd.pick(m_representatives)},
            {"NO_DIA_FECHA", closingDay},
            {"DS_VENCTO_FATURA", QStringLiteral("Dia %1").arg(m_rnd.between(1, 5) * 5, 2, 10, QChar(u'0'))},
            {"VL_LOCACAO_SOFT", software ? money(m_rnd.between(8990, 24990), 2) : QVariant()},
            {"QT_PRETO_BRANCO", m_rnd.between(2, 60) * 500},
            {"QT_COLOR", m_rnd.chance(50) ? m_rnd.between(1, 20) * 250 : 0},
            {"ST_CONTRATO", "S"},
            {"TP_CONTRATO", annual ? "A" : "M"},
            {"DT_INI_CONTRATO", annual ? start : QVariant()},
            {"DT_FIM_CONTRATO", annual ? start.addYears(1).addDays(-1) : QVariant()},
            {"ID_FORNECEDOR", hadSupplier ? m_rnd.pick(m_suppliers) : QVariant()},
            {"ID_TP_CONTRATO", m_rnd.pick(m_contractTypes)},
            {"DT_ENCERRAMENTO_FATURA", hadSupplier ? registered.addDays(-m_rnd.between(1, 60)) : QVariant()},
            {"ST_OUTSOURCING", flag(m_rnd.chance(40))},
            {"ST_OUTSOURCING_PROP", flag(m_rnd.chance(50))},
            {"ID_ST_CLIENTE", m_rnd.chance(85) ? m_situations.first() : m_rnd.pick(m_situations)},
            {"DT_SITUACAO", registered.addDays(m_rnd.between(0, 30))},
            {"ID_SERVICO", m_serviceIds[PB]},
            {"ID_NAT_OPERACAO", m_nature},
            {"ID_TP_PAGTO", invoiceData ? QVariant(1) : QVariant()},
            {"ID_CONTA", invoiceData ? QVariant(1) : QVariant()},
            {"ID_PLANO_PAGTO", invoiceData ? QVariant(m_rnd.between(1, 3)) : QVariant()}};
        // Half the customers get a six-digit cost code and an abbreviation from the first six slug
        // letters in upper case, "Hospital Aurora" giving "HOSPIT".
        if (m_rnd.chance(50)) {
            row["CD_CUSTO"] = m_rnd.digits(6);
            row["SG_CUSTO"] = slug(trade).left(6).toUpper();
        }
        Customer c;
        // The key must exist before the sites, contacts, sectors and prices, which all refer to
        // it.
        c.id = m_persons.insert(row);
        c.domain = domain;

        // Sites: the head office first, then branches, now and then in another city.
        const int homeCity = m_rnd.between(0, int(std::size(kCities)) - 1);
        // Three sites for 15 customers in a hundred, two for 40 in a hundred of the rest (34
        // overall), else one.
        const int siteCount = m_rnd.chance(15) ? 3 : (m_rnd.chance(40) ? 2 : 1);
        for (int s = 1; s <= siteCount; ++s) {
            // The head office is always in the home city and draws nothing, since || stops at s ==
            // 1; a branch stays there with chance 60, else takes any city, the home city included.
            const int city =
                s == 1 || m_rnd.chance(60) ? homeCity : m_rnd.between(0, int(std::size(kCities)) - 1);
            c.sites << Site{address(c.id, city, s, s == 1), city};
        }

        // priceTable() must follow address() and sectors(), since franchise rows take the first
        // site and sector.
        contacts(c, natural, trade, homeCity);
        sectors(c);
        priceTable(c);
        m_customers << c;
        // About 15 customers in a hundred also get a record of installed and proposed models.
        if (m_rnd.chance(15))
            scenario(c.id);
    }

    // Picks one of the city's four registered streets, so the address's postal code, street and
    // district match a postal code row. Only the main site is marked for invoices, collection and
    // mail; every site is an installation site; a branch is a delivery site half the time. Cost
    // codes read MATRIZ for the head office and FIL01, FIL02 for branches; site codes read 01, 02,
    // 03.
    int address(int person, int city, int siteNumber, bool main) {
        const Street& st = m_rnd.pick(m_streets[city]);
        return m_addresses.insert(
            {{"ID_PESSOA", person},
             {"ID_CIDADE", m_cityIds[city]},
             {"NO_CEP", st.cep},
             {"NM_LOGRADOURO", st.type + u' ' + st.name},
             {"DS_NUMERO",
              m_rnd.chance(5) ? QStringLiteral("s/n") : QString::number(m_rnd.between(10, 3200))},
             {"DS_COMPLEMENTO", m_rnd.pick(QStringList{"", "", "Sala 12", "Conj. 45", "3º andar", "Bloco B",
                                                       "Galpão 2", "Loja 1"})},
             {"NM_BAIRRO", st.district},
             {"ST_FATURA", flag(main)},
             {"ST_COBRANCA", flag(main)},
             {"ST_INSTALA", "S"},
             {"ST_ENTREGA", flag(main || m_rnd.chance(50))},
             {"ST_CORRESP", flag(main)},
             {"SG_CUSTO", main ? QStringLiteral("MATRIZ")
                               : QStringLiteral("FIL%1").arg(siteNumber - 1, 2, 10, QChar(u'0'))},
             {"CD_SEDE", QStringLiteral("%1").arg(siteNumber, 2, 10, QChar(u'0'))}});
    }

    void contact(int person, const QString& name, const QString& phone, const QString& mail, bool mainPhone,
                 bool mainMail, bool mainFax, bool billing) {
        // An empty mail is stored as NULL; three contacts in ten get a birthday.
        m_contacts.insert({{"ID_PESSOA", person},
                           {"NM_CONTATO", name},
                           {"NO_FONE", phone},
                           {"NM_E_MAIL", mail.isEmpty() ? QVariant() : mail},
                           {"DT_NASCIMENTO", m_rnd.chance(30) ? birthday() : QVariant()},
                           {"ST_FONE_PRINCIPAL", flag(mainPhone)},
                           {"ST_FAX_PRINCIPAL", flag(mainFax)},
                           {"ST_EMAIL_PRINCIPAL", flag(mainMail)},
                           {"ST_CONTATO_COBRANCA", flag(billing)}});
    }

    // One main phone and one main e-mail per customer, sometimes on different rows.
    void contacts(const Customer& c, bool natural, const QString& trade, int city) {
        // A natural person gets one row that is main phone, main mail and billing contact, and
        // half the time also a secretary's row without mail.
        if (natural) {
            const QString mail =
                slug(trade.section(u' ', 0, 0)) + u'.' + slug(trade.section(u' ', -1)) + u'@' + c.domain;
            const QString main = phone(city);
            contact(c.id, trade, main, mail, true, true, m_rnd.chance(20), true);
            if (m_rnd.chance(50))
                contact(c.id, QString::fromUtf8("Secretária"), phone(city), {}, false, false, false, false);
            return;
        }
        const QString person = m_rnd.pick(kFirstNames) + u' ' + m_rnd.pick(kSurnames);
        // With sameRow the reception row also holds the main e-mail; otherwise the purchasing
        // contact does, so each firm ends with exactly one main phone and one main e-mail.
        const bool sameRow = m_rnd.chance(40);
        const QString reception = phone(city);
        contact(c.id, QString::fromUtf8("Recepção"), reception, sameRow ? "contato@" + c.domain : QString(),
                true, sameRow, m_rnd.chance(25), false);
        contact(c.id, person + QStringLiteral(" - Compras"), phone(city),
                slug(person.section(u' ', 0, 0)) + u'@' + c.domain, false, !sameRow, false, false);
        // Six firms in ten also get a finance contact, marked as billing contact.
        if (m_rnd.chance(60))
            contact(c.id, QStringLiteral("Financeiro"), phone(city), "financeiro@" + c.domain, false, false,
                    false, true);
    }

    void sectors(Customer& c) {
        // One to four sectors; kSectors has twelve, so the loop always finds enough distinct ones.
        const int count = m_rnd.between(1, 4);
        QSet<int> used;
        while (c.sectors.size() < count) {
            // The first sector is always entry 0, so c.sectors.first() is the same kind for every
            // customer; later ones come from the other eleven, and repeats are drawn again.
            const int s = c.sectors.isEmpty() ? 0 : m_rnd.between(1, kSectors.size() - 1);
            if (used.contains(s))
                continue;
            used.insert(s);
            // The sector row's key is kept, since machines and franchise prices refer to it.
            c.sectors << m_sectors.insert(
                {{"ID_PESSOA", c.id},
                 {"CD_SETOR", kSectors[s].first},
                 {"NM_SETOR", kSectors[s].second},
                 {"CD_CUSTO", m_rnd.chance(50) ? QVariant(m_rnd.digits(4)) : QVariant()},
                 {"SG_CUSTO", kSectors[s].first}});
        }
    }

    int priceRow(const Customer& c, int service, const char* code, const char* name, bool franchise) {
        // Negotiated price within 15% of the list price, in tenths of a thousandth.
        const qint64 normal = kServices[service].price * m_rnd.between(85, 115) / 100;
        QVariantMap row{{"ID_CLIENTE", c.id},
                        {"ID_SERVICO", m_serviceIds[service]},
                        {"CD_SERVICO", code},
                        {"NM_SERVICO", QString::fromUtf8(name)},
                        {"PC_NORMAL", money(normal, 4)}};
        // A franchise row adds a monthly copy allowance, a price for copies above it at 90 to 110
        // percent of the negotiated one, and the site and sector it belongs to; c.sites and
        // c.sectors must not be empty here.
        if (franchise) {
            const int quantities[] = {1000, 2000, 3000, 5000, 8000, 10000, 15000, 20000};
            row["QT_FRANQUIA"] = quantities[m_rnd.between(0, 7)];
            row["PC_EXCEDENTE"] = money(normal * m_rnd.between(90, 110) / 100, 4);
            row["ID_END_PESSOA"] = c.sites.first().id;
            row["ID_SETOR_PESSOA"] = c.sectors.first();
        }
        // Returns the price row's key, which machines() links machines to.
        return m_prices.insert(row);
    }

    void priceTable(Customer& c) {
        // Every customer has a black-and-white price, franchised half the time; colour in six of
        // ten, franchised in four of ten of those; A3, rental and scanning without franchise.
        // Rental and scanning keys are not kept.
        c.pbService = priceRow(c, PB, "PB01", "Cópias P&B", m_rnd.chance(50));
        if (m_rnd.chance(60))
            c.colourService = priceRow(c, Colour, "CL01", "Cópias Coloridas", m_rnd.chance(40));
        if (m_rnd.chance(30))
            c.a3Service = priceRow(c, A3, "A301", "Impressão A3 P&B", false);
        if (m_rnd.chance(40))
            priceRow(c, Rental, "LOC1", "Locação Mensal", false);
        if (m_rnd.chance(15))
            priceRow(c, Scan, "DIG1", "Digitalização", false);
    }

    // What a prospect has today and what was proposed to it.
    void scenario(int person) {
        // New writers on each call re-read the largest key, so keys follow the rows written for
        // earlier prospects in the same transaction.
        TableWriter inst(m_tr, "CAD_PESSOA_EQUIP_INST", "ID_PESSOA_EQUIP_INST");
        TableWriter prop(m_tr, "CAD_PESSOA_EQUIP_PROP", "ID_PESSOA_EQUIP_PROP");
        // One to three installed models, repeats allowed, and exactly one proposed.
        for (int i = m_rnd.between(1, 3); i > 0; --i) {
            const Model& m = kModels[m_rnd.between(0, int(std::size(kModels)) - 1)];
            inst.insert({{"ID_PESSOA", person}, {"NM_MARCA", m.brand}, {"DS_MODELO", m.model}});
        }
        const Model& m = kModels[m_rnd.between(0, int(std::size(kModels)) - 1)];
        prop.insert({{"ID_PESSOA", person}, {"NM_MARCA", m.brand}, {"DS_MODELO", m.model}});
    }

    // Machines ----------------------------------------------------------------------------------

    void machines() {
        // Built before the empty check, so the key query runs even without customers; with none,
        // no machine is written, as each needs an owner.
        TableWriter eq(m_tr, "CAD_EQUIP", "ID_EQUIP");
        if (m_customers.isEmpty())
            return;
        for (int n = 0; n < m_opt.machines; ++n) {
            // Every customer gets a machine first; the rest go to the larger customers more often.
            const Customer& c = n < m_customers.size() ? m_customers[n] : busyCustomer();
            // A colour model is redrawn until it is monochrome when the customer has no colour
            // price; monochrome models exist, so the loop ends.
            const Model* m = &kModels[m_rnd.between(0, int(std::size(kModels)) - 1)];
            while (m->colour && !c.colourService)
                m = &kModels[m_rnd.between(0, int(std::size(kModels)) - 1)];

            const int roll = m_rnd.between(1, 100);
            // Contract model 2 for rolls 1 to 55, 3 for 56 to 70, 1 for 71 to 78, 4 for 79 to 88
            // and 5 for 89 to 100; 4 and 5 count as maintenance.
            const int kind = roll <= 55 ? 2 : roll <= 70 ? 3 : roll <= 78 ? 1 : roll <= 88 ? 4 : 5;
            const bool maintenance = kind == 4 || kind == 5;
            // Maintenance machines always pay a fixed monthly fee; others do in 15 cases of 100.
            const bool fixedFee = maintenance || m_rnd.chance(15);
            // Colour models use the colour price, A3 models the A3 price when the customer has
            // one, all others the black-and-white price; a colour model reaches here only with a
            // colour price set.
            const int service =
                m->colour ? c.colourService : (m->a3 && c.a3Service ? c.a3Service : c.pbService);
            // At scale 8 a draw of 200 gives 2000000, that is 0.02000000 a copy.
            const qint64 inside = m_rnd.between(150, 350) * 10000; // R$ 0.0150 to 0.0350 a copy, 8 decimals
            const QDate activated = m_today.addDays(-m_rnd.between(30, 1500));

            // Codes run EQ000001 upward. Maintenance machines take the third contract type and the
            // second own firm; the rest take the first, second or fourth type and the first firm.
            // Copies above the allowance cost 0.0050 to 0.0150 more than those within it.
            QVariantMap row{
                {"CD_EQUIP", QStringLiteral("EQ%1").arg(n + 1, 6, 10, QChar(u'0'))},
                {"NM_MARCA", m->brand},
                {"NM_MODELO", m->model},
                {"NO_SERIE", serialNumber()},
                {"ID_CLIENTE", c.id},
                {"ID_END_PESSOA", m_rnd.pick(c.sites).id},
                {"ID_SETOR_PESSOA", m_rnd.pick(c.sectors)},
                {"ID_SERVICO_CLI", service},
                {"ID_MOD_CONTRATO", kind},
                {"ID_TP_CONTRATO", maintenance ? m_contractTypes[2]
                                               : m_rnd.pick(QList<int>{m_contractTypes[0], m_contractTypes[1],
                                                                       m_contractTypes[3]})},
                {"ID_NOSSA_EMPRESA", maintenance ? m_ownFirms[1] : m_ownFirms[0]},
                {"QT_PRODUCAO_MES", (m->a3 ? m_rnd.between(10, 60) : m_rnd.between(4, 20)) * 500},
                {"VL_DENTRO_CM", money(inside, 8)},
                {"VL_ACIMA_CM", money(inside + m_rnd.between(50, 150) * 10000, 8)}};
            if (fixedFee) {
                // 150.00 to 900.00 in steps of 5.00, at scale 2.
                row["VL_FIXO_MES"] = money(m_rnd.between(30, 180) * 500, 2);
                row["DT_ATIVACAO"] = activated;
                if (m_rnd.chance(5))
                    row["DT_DESATIVACAO"] = activated.addDays(m_rnd.between(1, activated.daysTo(m_today)));
            }
            eq.insert(row);
        }
    }

    // An annual contract buys the copies of its whole period: its machines' planned monthly
    // production over the contract's months, some customers bought short, some long, most about
    // right, so that the annual statement shows customers behind, on and ahead of the forecast.
    // The months' readings come to about three quarters of the planned production (cycle
    // variation, holidays, machines that came or left within the period; measured on the demo).
    // A random sequence of its own leaves the rest of the demo as it was.
    void annualAllowances() {
        DemoRandom rnd(m_opt.seed + 14);
        // One row per price row of an annual customer with machines of contract models 2 to 5;
        // each machine counts at least 1000 a month, and the dates are the customer's contract
        // dates, the same for every machine in the group.
        Statement uso(
            m_tr,
            QStringLiteral("select s.id_servico_cli, sum(maxvalue(coalesce(e.qt_producao_mes, 0), 1000)), "
                           "min(p.dt_ini_contrato), min(p.dt_fim_contrato) "
                           "from cad_servico_cli s join cad_pessoa p on p.id_pessoa = s.id_cliente "
                           "join cad_equip e on e.id_servico_cli = s.id_servico_cli "
                           "where p.tp_contrato = 'A' and e.id_mod_contrato in (2, 3, 4, 5) "
                           "group by s.id_servico_cli order by s.id_servico_cli"));
        QList<std::pair<qint64, qint64>> franquias; // customer service, copies of the period
        uso.execute();
        while (uso.fetch()) {
            const QDate inicio = uso.value(2).toDate(), fim = uso.value(3).toDate();
            if (!inicio.isValid() || !fim.isValid())
                continue;
            // Contract months rounded to the nearest whole: 365 days give (365 + 1 + 15) / 30 =
            // 12, and never fewer than 1.
            const qint64 meses = std::max<qint64>(1, (inicio.daysTo(fim) + 1 + 15) / 30);
            const int roll = rnd.between(1, 100);
            // A quarter bought short (60 to 80 percent), half about right (95 to 105), a quarter
            // long (120 to 150).
            const int ajuste = roll <= 25   ? rnd.between(60, 80)
                               : roll <= 75 ? rnd.between(95, 105)
                                            : rnd.between(120, 150);
            // Expected readings are three quarters of the planned production.
            const qint64 mensal = uso.asInt64(1) * 75 / 100;
            // Rounded to the nearest thousand and at least 1000: planned 10000 a month gives 7500,
            // times 12 months and an adjustment of 100 gives 90000, and (90000 + 500) / 1000 *
            // 1000 keeps 90000.
            franquias.append(
                {uso.asInt64(0), std::max<qint64>((mensal * meses * ajuste / 100 + 500) / 1000, 1) * 1000});
        }
        // All rows are read and the cursor closed before any update of the same price table runs.
        uso.close();
        // A service that had no franchise gets the rest of one too: the excess price and the
        // customer's first site and sector.
        Statement grava(
            m_tr, QStringLiteral(
                      "update cad_servico_cli s set qt_franquia = :qt, pc_excedente = coalesce(pc_excedente, "
                      "pc_normal), id_end_pessoa = coalesce(id_end_pessoa, (select min(id_end_pessoa) from "
                      "cad_end_pessoa where id_pessoa = s.id_cliente)), id_setor_pessoa = "
                      "coalesce(id_setor_pessoa, (select min(id_setor_pessoa) from cad_setor_pessoa where "
                      "id_pessoa = s.id_cliente)) where id_servico_cli = :id"));
        // One update per collected price row, in ascending key order.
        for (const auto& [id, quantidade] : std::as_const(franquias)) {
            grava.setParam(QStringLiteral("qt"), quantidade);
            grava.setParam(QStringLiteral("id"), id);
            grava.execute();
        }
    }

    // Technicians' hours ---------------------------------------------------------------------------

    // Some customers are charged technicians' hours (two decimals allowed). A random sequence of its
    // own leaves the rest of the demo as it was.
    void technicianHours() {
        DemoRandom rnd(m_opt.seed + 12);
        for (const Customer& c : std::as_const(m_customers)) {
            // About 35 customers in a hundred get an hourly maintenance price at 90 to 110 percent
            // of the list price, without franchise.
            if (!rnd.chance(35))
                continue;
            const qint64 price = kServices[Maintenance].price * rnd.between(90, 110) / 100;
            m_prices.insert({{"ID_CLIENTE", c.id},
                             {"ID_SERVICO", m_serviceIds[Maintenance]},
                             {"CD_SERVICO", "MT01"},
                             {"NM_SERVICO", QString::fromUtf8("Manutenção (horas)")},
                             {"PC_NORMAL", money(price, 4)}});
        }
    }

    // What the representatives noted of their calls and visits to their customers over the last
    // year, some with a day to call again.
    void contactLog() {
        DemoRandom rnd(m_opt.seed + 13);
        TableWriter log(m_tr, "MOV_CONTATO", "ID_CONTATO");
        static const char* const reasons[] = {
            "Apresentação da empresa",
            "Envio de proposta comercial",
            "Renovação de contrato",
            "Visita de relacionamento",
            "Orçamento de impressão colorida",
            "Reclamação sobre atendimento técnico",
            "Negociação de franquia",
            "Pesquisa de satisfação",
            "Troca de equipamento",
            "Cobrança de fatura em atraso",
        };
        for (const Customer& c : std::as_const(m_customers)) {
            // Zero to four notes per customer, each on a day within the last 365; TP_PERIODO is M
            // or T with equal chance, and one note in five gets a day to call again 7 to 60 days
            // later.
            for (int n = rnd.between(0, 4); n > 0; --n) {
                const QDate day = m_today.addDays(-rnd.between(0, 365));
                log.insert(
                    {{"ID_PESSOA", c.id},
                     {"DT_CONTATO", day},
                     {"TP_PERIODO", rnd.chance(50) ? "M" : "T"},
                     {"DS_MOTIVO", QString::fromUtf8(reasons[rnd.between(0, int(std::size(reasons)) - 1)])},
                     {"ID_TP_CONTATO", rnd.pick(m_contactTypes)},
                     {"DT_AVISAR", rnd.chance(20) ? QVariant(day.addDays(rnd.between(7, 60))) : QVariant()}});
            }
        }
    }

    void products() {
        TableWriter pr(m_tr, "CAD_PRODUTO", "ID_PRODUTO");
        const QList<QPair<QString, qint64>> items = {
            {QString::fromUtf8("Toner Ricoh MP 2014 preto"), 18990},
            {QString::fromUtf8("Toner Kyocera TK-3182 preto"), 32990},
            {QString::fromUtf8("Toner Xerox C8030 ciano"), 54900},
            {QString::fromUtf8("Cilindro Canon iR 2625"), 45900},
            {QString::fromUtf8("Unidade de imagem Brother DR-3440"), 38900},
            {QString::fromUtf8("Papel sulfite A4 75g (caixa 10 resmas)"), 27990},
            {QString::fromUtf8("Papel sulfite A3 75g (resma)"), 5990},
            {QString::fromUtf8("Kit de manutenção HP M428"), 69900},
        };
        int n = 0;
        // Codes are 789 and ten random digits, 13 in all; storage places A01 to A08 follow the
        // list's order. List prices are in hundredths: 18990 times 100 at scale 4 is a sale price
        // of 189.9000, with purchase at 60 and cost at 65 percent of it. Stock is 0 to 40 whole
        // units at scale 3.
        for (const auto& [name, price] : items) {
            pr.insert({{"CD_PRODUTO", QStringLiteral("789%1").arg(m_rnd.digits(10))},
                       {"NM_PRODUTO", name},
                       {"CD_LOCAL", QStringLiteral("A%1").arg(++n, 2, 10, QChar(u'0'))},
                       {"QT_ESTOQUE_ATUAL", money(m_rnd.between(0, 40) * 1000, 3)},
                       {"VL_VENDA", money(price * 100, 4)},
                       {"VL_COMPRA", money(price * 60, 4)},
                       {"VL_CUSTO", money(price * 65, 4)}});
        }
    }

    QList<DemoLogin> users() {
        TableWriter groups(m_tr, "SIS_GR_USUARIO", "ID_GR_USUARIO");
        // One group holds both demo users.
        const int attendance = groups.insert({{"NM_GR_USUARIO", "Atendimento"}});

        TableWriter us(m_tr, "SIS_USUARIO", "ID_USUARIO");
        struct User {
            const char* login;
            const char* name;
            QStringList departments;
        };
        const User people[] = {
            {"maria", "Maria Aparecida Santos", {"ST_COMERCIAL", "ST_ADMINISTRATIVO"}},
            {"joao", "João Carlos Oliveira", {"ST_OPERACIONAL", "ST_FATURAMENTO"}},
        };
        QList<DemoLogin> logins;
        for (const User& u : people) {
            // Each user's password is its own login name, hashed; the returned DemoLogin repeats
            // the login with the group's name.
            QVariantMap row{{"NM_USUARIO", QString::fromUtf8(u.name)},
                            {"ID_GR_USUARIO", attendance},
                            {"NM_ACESSO", u.login},
                            {"DS_SENHA", hashPassword(QString::fromUtf8(u.login))},
                            {"ID_REPRESENTANTE", QVariant()},
                            {"ST_ACESSO_CLIENTE_REPRES", "N"}};
            // All six department columns are written on every row, S for those in the user's list
            // and N otherwise, so both rows share one prepared insert.
            for (const char* d : {"ST_OPERACIONAL", "ST_COMERCIAL", "ST_ADMINISTRATIVO", "ST_FINANCEIRO",
                                  "ST_COMPRA", "ST_FATURAMENTO"})
                row[d] = flag(u.departments.contains(QLatin1String(d)));
            us.insert(row);
            logins << DemoLogin{u.login, u.login, QStringLiteral("Atendimento")};
        }
        return logins;
    }

    // Small helpers -----------------------------------------------------------------------------

    QString personName(int parts) {
        // First name plus parts - 1 surnames; a surname already in the name, even as part of a
        // longer word, is drawn again.
        QString name = m_rnd.pick(kFirstNames);
        for (int i = 1; i < parts; ++i) {
            QString s;
            do
                s = m_rnd.pick(kSurnames);
            while (name.contains(s));
            name += u' ' + s;
        }
        return name;
    }

    QString phone(int city) {
        // The city's area code, a four-digit exchange from 2000 to 3999 and a zero-padded line, as
        // in "(11) 2345-0078".
        return QStringLiteral("(%1) %2-%3")
            .arg(kCities[city].ddd)
            .arg(m_rnd.between(2000, 3999))
            .arg(m_rnd.between(0, 9999), 4, 10, QChar(u'0'));
    }

    QString rg() {
        // Eight random digits grouped 2.3.3 and a final digit drawn at random, not computed.
        const QString d = m_rnd.digits(8);
        return QStringLiteral("%1.%2.%3-%4")
            .arg(d.left(2), d.mid(2, 3), d.mid(5, 3))
            .arg(m_rnd.between(0, 9));
    }

    // One in ten is exempt; the rest get twelve random digits.
    QString stateRegistration() { return m_rnd.chance(10) ? QStringLiteral("ISENTO") : m_rnd.digits(12); }

    // A few pending tasks of the departments and unread internal messages, so that the control
    // panel has something to show on the first start.
    void agenda() {
        // Looks a user up by login; a login not found yields 1.
        auto userId = [&](const char* login) {
            Statement q(m_tr, QStringLiteral("select id_usuario from sis_usuario where nm_acesso = :l"));
            q.setParam(QStringLiteral("l"), QString::fromLatin1(login));
            q.execute();
            const int id = q.fetch() ? q.value(0).toInt() : 1;
            q.close();
            return id;
        };
        const int admin = userId("admin"), maria = userId("maria"), joao = userId("joao");
        struct Task {
            const char* title;
            int avisoDays; // from today
            bool started;
            bool comercial, operacional, administrativo;
        } tasks[] = {
            {"Enviar proposta de renovação do contrato", -3, false, true, false, false},
            {"Leitura dos contadores da sede 02", 0, false, false, true, false},
            {"Trocar cilindro da copiadora do financeiro", -1, true, false, true, false},
            {"Cobrar fatura em atraso", 0, false, false, false, true},
            {"Visita técnica preventiva", 1, false, false, true, false},
            {"Retornar ligação sobre orçamento de coloridas", 1, false, true, false, false},
        };
        TableWriter tarefas(m_tr, "TAB_TAREFA", "ID_TAREFA");
        int k = 0;
        for (const Task& t : tasks) {
            // Created five days before its notice day, at 9:30.
            const QDateTime created(m_today.addDays(t.avisoDays - 5), QTime(9, 30));
            tarefas.insert(
                {{"DS_TAREFA", QString::fromUtf8(t.title)},
                 {"TX_DETALHE", QString::fromUtf8(t.title)},
                 {"ID_PESSOA", m_customers.isEmpty()
                                   ? QVariant()
                                   : QVariant(m_customers[(k * 7) % m_customers.size()].id)},
                 {"ID_USUARIO_CRIACAO", admin},
                 {"ID_USUARIO_AVISO", k % 2 ? maria : joao},
                 {"ID_USUARIO_INICIO", t.started ? QVariant(joao) : QVariant()},
                 {"ST_COMERCIAL", flag(t.comercial)},
                 {"ST_OPERACIONAL", flag(t.operacional)},
                 {"ST_ADMINISTRATIVO", flag(t.administrativo)},
                 {"ST_FINANCEIRO", flag(t.administrativo)},
                 {"ST_COMPRAS", flag(false)},
                 {"DH_CRIACAO", created},
                 {"DT_AVISO", m_today.addDays(t.avisoDays)},
                 {"DH_INICIO", t.started ? QVariant(QDateTime(m_today, QTime(8, 0))) : QVariant()}});
            ++k;
        }
        TableWriter mensagens(m_tr, "SIS_COMUNICACAO", "ID_COMUNICACAO");
        struct Message {
            int from, to;
            const char* subject;
        } messages[] = {
            {maria, admin, "Leituras de dezembro conferidas"},
            {joao, admin, "Cliente pediu segunda via da fatura"},
            {admin, maria, "Reunião comercial na segunda-feira"},
        };
        // Dated today at 10:15; each message's text repeats its subject.
        for (const Message& m : messages)
            mensagens.insert({{"DT_COMUNICACAO", m_today},
                              {"HO_COMUNICACAO", QTime(10, 15)},
                              {"ID_REMETENTE", m.from},
                              {"ID_DESTINATARIO", m.to},
                              {"DS_ASSUNTO", QString::fromUtf8(m.subject)},
                              {"DS_COMUNICACAO", QString::fromUtf8(m.subject)}});
    }

    // A date 0 to maxDays days back from the demo's day.
    QDate pastDate(int maxDays) { return m_today.addDays(-m_rnd.between(0, maxDays)); }

    // Braces: the three draws must happen in this order on every compiler.
    QDate birthday() { return QDate{m_rnd.between(1960, 2000), m_rnd.between(1, 12), m_rnd.between(1, 28)}; }

    QString serialNumber() {
        // Two capital letters and eight digits, as in AB12345678.
        QString s = QChar(u'A' + m_rnd.between(0, 25));
        s += QChar(u'A' + m_rnd.between(0, 25));
        return s + m_rnd.digits(8);
    }

    // Later machines go to the customers further down the list more often, so that some customers
    // have many machines and others one or two.
    const Customer& busyCustomer() {
        // Two draws and max(a, b / 2) favour higher indices: with 100 customers, a = 20 and b = 90
        // give 45. Both draws are in range, so the index is too; the list must not be empty.
        const int a = m_rnd.between(0, m_customers.size() - 1);
        const int b = m_rnd.between(0, m_customers.size() - 1);
        return m_customers[std::max(a, b / 2)];
    }

    // A street as registered for one city; every address on it reuses its postal code, type, name
    // and district.
    struct Street {
        QString type, name, district, cep;
    };

    Transaction& m_tr;
    DemoRandom m_rnd;
    DemoOptions m_opt;
    QDate m_today;

    // Declared after m_tr, so these writers are built once it is bound; each reads its table's
    // largest key when the builder is constructed, before run().
    TableWriter m_persons{m_tr, "CAD_PESSOA", "ID_PESSOA"};
    TableWriter m_addresses{m_tr, "CAD_END_PESSOA", "ID_END_PESSOA"};
    TableWriter m_contacts{m_tr, "CAD_CONTATO_PESSOA", "ID_CONTATO_PESSOA"};
    TableWriter m_sectors{m_tr, "CAD_SETOR_PESSOA", "ID_SETOR_PESSOA"};
    TableWriter m_prices{m_tr, "CAD_SERVICO_CLI", "ID_SERVICO_CLI"};
    // Inserted city keys, by kCities index.
    QList<int> m_cityIds;
    QList<QList<Street>> m_streets;
    // Keys in insert order; code uses positions, such as m_ownFirms[1] for maintenance machines.
    QList<int> m_serviceIds, m_situations, m_contractTypes, m_contactTypes, m_ownFirms, m_representatives,
        m_suppliers;
    // Key of the first operation nature, given to every customer.
    int m_nature = 0;
    // Trade names already used, for customer()'s uniqueness loop.
    QSet<QString> m_tradeNames;
    // Customers in creation order; machines() gives machine n to customer n before any customer
    // gets a second.
    QList<Customer> m_customers;
};

} // namespace

// Nothing here commits: the rows stand or fall with the caller's transaction.
QList<DemoLogin> fillDemoData(Transaction& tr, const DemoOptions& options) {
    return DemoBuilder(tr, options).run();
}
